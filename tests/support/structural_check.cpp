/*
 * Checks a host-language script for faults that show in its structure, one line at a time.
 * checkScriptStructure splits the text into lines and skips % lines. scanLine strips comments and
 * string contents and reports string and bracket faults, with the open-comment state carried to
 * the next line. leadingBlockWord picks the block word a statement starts with and feeds it to
 * BlockTracker, a stack of open blocks. collectLabelUses gathers Label, Gosub and Goto uses, which
 * checkLabels judges only after the last line, so forward jumps count. All problems end up ordered
 * by line.
 */
#include "tests/support/structural_check.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

namespace kestro::test {
namespace {

// ---------------------------------------------------------------- lines

bool isWordChar(char c) {
  // '$' counts as a word character so names such as tabtext$ stay one word.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

std::string lowerCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

char closerOf(char opener) {
  switch (opener) {
    case '(': return ')';
    case '[': return ']';
    // Only called with an opener, so anything but '(' or '[' is '{'.
    default: return '}';
  }
}

std::string quoted(char c) { return std::string("'") + c + "'"; }

// Comment state carried from one line to the next.
struct CommentState {
  bool open = false;
  // The line the comment started on, used when it is never closed.
  int openedAt = 0;
};

// Returns the code of one line with comments dropped and string contents
// removed (the quotes stay), and reports open strings and unmatched
// brackets of the line.
std::string scanLine(std::string_view line, int lineNumber, CommentState& comment,
                     std::vector<StructureProblem>& problems) {
  std::string code;
  std::vector<char> brackets;
  bool stringLeftOpen = false;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (comment.open) {
      if (line.substr(i, 2) == "*/") {
        comment.open = false;
        // The closed comment becomes a space so the code on either side does not join into one
        // word.
        code += ' ';
        i += 2;
      } else {
        ++i;
      }
      continue;
    }
    if (line.substr(i, 2) == "/*") {
      comment = {true, lineNumber};
      i += 2;
      continue;
    }
    // Outside strings and block comments, ';' starts a comment that runs to the end of the line.
    if (c == ';') break;
    if (c == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') i += (line[i] == '\\') ? 2 : 1;
      // The check is >= because a backslash in the last position steps past the end.
      if (i >= line.size()) {
        problems.push_back({lineNumber, "string not closed"});
        stringLeftOpen = true;
        break;
      }
      // Replacing the contents with "" keeps brackets and block words inside strings from
      // counting; "(]" reports nothing.
      code += "\"\"";
      ++i;
      continue;
    }
    if (c == '(' || c == '[' || c == '{') {
      brackets.push_back(c);
    } else if (c == ')' || c == ']' || c == '}') {
      if (brackets.empty()) {
        problems.push_back({lineNumber, quoted(c) + " without opening bracket"});
      } else {
        // A mismatched closer still pops its opener, so one wrong bracket gives one report rather
        // than a cascade.
        if (closerOf(brackets.back()) != c)
          problems.push_back({lineNumber, quoted(c) + " closes " + quoted(brackets.back())});
        brackets.pop_back();
      }
    }
    code += c;
    ++i;
  }
  // An open string swallows the rest of the line, brackets included; one
  // report is enough.
  if (!stringLeftOpen)
    for (char opener : brackets) problems.push_back({lineNumber, quoted(opener) + " not closed"});
  return code;
}

// ---------------------------------------------------------------- blocks

struct OpenBlock {
  std::string word;
  int line;
  // Set once an Else has been taken, so a later Else or ElseIf of the same If is reported.
  bool sawElse;
};

enum class WordRole { None, Opener, Middle, Closer };

struct BlockWord {
  const char* name;       // lower case, as matched
  const char* spelling;   // as written in messages
  WordRole role;
  const char* opener;     // for closers and middles: the block they belong to
  bool takesArgument;     // must be followed by '(' or a blank
};

// A block is keyed by its opener's spelling: openers push their spelling, and closers and middles
// look that spelling up through their opener field.
constexpr BlockWord kBlockWords[] = {
    {"if", "If", WordRole::Opener, nullptr, true},
    {"elseif", "ElseIf", WordRole::Middle, "If", true},
    {"else", "Else", WordRole::Middle, "If", false},
    {"endif", "EndIf", WordRole::Closer, "If", false},
    {"for", "For", WordRole::Opener, nullptr, true},
    {"next", "Next", WordRole::Closer, "For", false},
    {"while", "While", WordRole::Opener, nullptr, true},
    {"wend", "Wend", WordRole::Closer, "While", false},
    {"repeat", "Repeat", WordRole::Opener, nullptr, false},
    {"until", "Until", WordRole::Closer, "Repeat", true},
    {"function", "Function", WordRole::Opener, nullptr, true},
    {"endfunction", "EndFunction", WordRole::Closer, "Function", false},
};

// The block word that starts the statement, or null. Only a whole word
// counts, so WhileMouseOn is a command and not a While.
const BlockWord* leadingBlockWord(std::string_view code) {
  // Code here has comments and string contents already removed, so a block word inside them never
  // counts.
  size_t start = code.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) return nullptr;
  size_t end = start;
  while (end < code.size() && isWordChar(code[end])) ++end;
  std::string word = lowerCase(code.substr(start, end - start));
  char next = end < code.size() ? code[end] : '\0';
  bool blankOrBracket = next == '(' || next == ' ' || next == '\t' || next == '\r';
  for (const BlockWord& candidate : kBlockWords) {
    if (word != candidate.name) continue;
    // A word that takes an argument needs '(' or a blank after it; one that takes none may also
    // end the code. So Until alone, Elsewhere and WhileMouseOn give null, while EndIf() and Next k
    // match.
    if (candidate.takesArgument ? !blankOrBracket : !(blankOrBracket || next == '\0'))
      return nullptr;
    return &candidate;
  }
  return nullptr;
}

class BlockTracker {
 public:
  explicit BlockTracker(std::vector<StructureProblem>& problems) : problems_(problems) {}

  void take(const BlockWord& word, int line) {
    switch (word.role) {
      case WordRole::Opener:
        // Openers are stored by their spelling, which is the name later matched by innermost and
        // used in messages.
        stack_.push_back({word.spelling, line, false});
        break;
      case WordRole::Middle:
        takeMiddle(word, line);
        break;
      case WordRole::Closer:
        takeCloser(word, line);
        break;
      case WordRole::None:
        break;
    }
  }

  void finish() {
    // Each block still open is reported at the line that opened it, from the outermost inward.
    for (const OpenBlock& block : stack_)
      problems_.push_back({block.line, block.word + " not closed"});
    stack_.clear();
  }

 private:
  // Index of the innermost open block named `word`, or -1.
  int innermost(const std::string& word) const {
    // The search runs from the top of the stack, so the innermost matching block wins.
    for (int i = static_cast<int>(stack_.size()) - 1; i >= 0; --i)
      if (stack_[i].word == word) return i;
    return -1;
  }

  // Blocks opened inside the one at `index` were left open when `word`
  // at `line` ended it.
  void closeInner(int index, const char* word, int line) {
    // Every block above index is reported and popped, leaving the found block on top.
    while (static_cast<int>(stack_.size()) > index + 1) {
      const OpenBlock& inner = stack_.back();
      problems_.push_back({inner.line, inner.word + " not closed before " + word + " at line " +
                                           std::to_string(line)});
      stack_.pop_back();
    }
  }

  void takeMiddle(const BlockWord& word, int line) {
    // An ElseIf or Else finds the nearest If anywhere on the stack; blocks opened inside it are
    // reported as not closed.
    int index = innermost(word.opener);
    if (index < 0) {
      problems_.push_back({line, std::string(word.spelling) + " without " + word.opener});
      return;
    }
    closeInner(index, word.spelling, line);
    // closeInner leaves the If at the top of the stack, so back() is that If.
    OpenBlock& block = stack_.back();
    if (block.sawElse)
      problems_.push_back({line, std::string(word.spelling) + " after Else of If opened at line " +
                                     std::to_string(block.line)});
    if (std::string_view(word.name) == "else") block.sawElse = true;
  }

  void takeCloser(const BlockWord& word, int line) {
    int index = innermost(word.opener);
    // Example: If, For, EndIf reports the For as not closed before the EndIf, then pops the If.
    if (index >= 0) {
      closeInner(index, word.spelling, line);
      stack_.pop_back();
    } else if (stack_.empty()) {
      problems_.push_back({line, std::string(word.spelling) + " without " + word.opener});
    } else {
      // Most likely the wrong closing word for the innermost block.
      problems_.push_back({line, std::string(word.spelling) + " closes " + stack_.back().word +
                                     " opened at line " + std::to_string(stack_.back().line)});
      // Popping the mismatched block keeps one wrong closer from throwing off every later closer.
      stack_.pop_back();
    }
  }

  // A reference to the caller's list, so the tracker must not outlive it.
  std::vector<StructureProblem>& problems_;
  std::vector<OpenBlock> stack_;
};

// ---------------------------------------------------------------- labels

struct LabelUse {
  int line;
  std::string command;  // "Label", "Gosub" or "Goto", as written
  std::string name;
};

// Every Label(...), Gosub(...) and Goto(...) of the line's code.
void collectLabelUses(std::string_view code, int line, std::vector<LabelUse>& uses) {
  // Matching runs on a lower-case copy, while the command and name are cut from the original;
  // tolower keeps the length, so the offsets agree.
  std::string lower = lowerCase(code);
  for (const char* command : {"label(", "gosub(", "goto("}) {
    std::string_view key(command);
    for (size_t at = lower.find(key); at != std::string::npos; at = lower.find(key, at + 1)) {
      // A match preceded by a word character, as in MyLabel( or xgoto(, is part of another name
      // and is skipped.
      if (at > 0 && isWordChar(lower[at - 1])) continue;
      size_t open = at + key.size();
      size_t close = code.find(')', open);
      if (close == std::string_view::npos) continue;  // reported as a bracket fault
      std::string_view name = code.substr(open, close - open);
      size_t first = name.find_first_not_of(" \t");
      if (first == std::string_view::npos) continue;
      // The name is everything up to the first ')', trimmed of blanks, so "Gosub( KESTRO1 )" gives
      // KESTRO1; a blank name is skipped.
      name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
      uses.push_back({line, std::string(code.substr(at, key.size() - 1)), std::string(name)});
    }
  }
}

void checkLabels(const std::vector<LabelUse>& uses, std::vector<StructureProblem>& problems) {
  // Names are compared with their case, so Goto(start) does not reach Label(START); the first
  // definition is kept and each later one is reported against its line.
  std::map<std::string, int> definedAt;
  for (const LabelUse& use : uses) {
    if (lowerCase(use.command) != "label") continue;
    auto [where, inserted] = definedAt.emplace(use.name, use.line);
    if (!inserted)
      problems.push_back({use.line, "label " + use.name + " already defined at line " +
                                        std::to_string(where->second)});
  }
  // A second pass, so a jump to a label defined further down is not reported.
  for (const LabelUse& use : uses) {
    if (lowerCase(use.command) == "label") continue;
    if (definedAt.count(use.name) == 0)
      problems.push_back({use.line, use.command + " to undefined label " + use.name});
  }
}

}  // namespace

std::vector<StructureProblem> checkScriptStructure(std::string_view scriptText) {
  std::vector<StructureProblem> problems;
  std::vector<LabelUse> labelUses;
  BlockTracker blocks(problems);
  CommentState comment;
  int lineNumber = 0;
  size_t lineStart = 0;
  // A final newline does not make an extra empty line; a '\r' stays in the line and counts as a
  // blank for block words.
  while (lineStart < scriptText.size()) {
    size_t lineEnd = scriptText.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = scriptText.size();
    std::string_view line = scriptText.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    ++lineNumber;

    // Preprocessor lines (%CODE(), %DISPLAYSIZE() = ...) are not code.
    size_t first = line.find_first_not_of(" \t");
    if (!comment.open && first != std::string_view::npos && line[first] == '%') continue;

    std::string code = scanLine(line, lineNumber, comment, problems);
    // At most one block word per line is taken, and only when it starts the statement.
    if (const BlockWord* word = leadingBlockWord(code)) blocks.take(*word, lineNumber);
    collectLabelUses(code, lineNumber, labelUses);
  }
  // The comment is reported at the line where it started.
  if (comment.open) problems.push_back({comment.openedAt, "comment not closed"});
  blocks.finish();
  checkLabels(labelUses, problems);
  // The sort is stable, so problems of the same line keep the order they were found in, with label
  // problems last.
  std::stable_sort(problems.begin(), problems.end(),
                   [](const StructureProblem& a, const StructureProblem& b) { return a.line < b.line; });
  return problems;
}

std::string describeStructureProblems(const std::vector<StructureProblem>& problems) {
  std::string text;
  for (const StructureProblem& problem : problems)
    text += "line " + std::to_string(problem.line) + ": " + problem.message + "\n";
  return text;
}

}  // namespace kestro::test
