/*
 * Drives the preferences window through QtTest. Each slot builds an Editor, which loads options
 * from an ini file in its own temporary folder and opens a PrefsWindow on them. The Editor
 * replaces the window's requester and question hooks with recorders. The tests then click check
 * boxes, press buttons or send keys. They compare gadget states, the recorded messages and
 * questions, and the exact bytes the window writes to the ini file. Environment variables pick the
 * help viewer, and QSettings is cleared before the placement test so it starts from no remembered
 * place.
 */
#include "prefs/guide_text.h"
#include "prefs/prefs_options.h"
#include "prefs/prefs_window.h"
#include "prefs/transition_list.h"

#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QWindow>
#include <QToolButton>

#include <algorithm>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace kestro::prefs;

namespace {

// What an untouched window saves without a kestro.ini: the plug-in's own values.
const char kDefaultText[] =
    "Loop script=1\nEmulate pause end=1\nEmulate pause page=1\nPlay anims=1\nPlay anims from disk=1\n"
    "Try relative path=1\nBGPic FX speed=1\nObject FX speed=1\nShow busy pointer=0\n"
    "Enable escape quit=1\nHide pointer=0\nDefault BGPic FX=0\nDefault object FX=0\n"
    "Replace intelli fonts=0\nEmulate antialias=0\nAccurate pause=0\nNever fail on fonts=0\n"
    "Save script=\"\"\n";

// Returns the whole file, or the marker text "<missing>" when it cannot be opened. This lets a
// test check "nothing was saved" with the same QCOMPARE it uses for saved text.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll();
}

// Creates the parent folders first, since a fresh temporary directory has no Lumivesta subfolder.
// A failing QVERIFY here only returns from this helper, not from the calling test.
void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Clicks the box itself: the middle of a stretched check box may be empty.
void click(QCheckBox* box) {
    // The indicator rectangle comes from the box's own style, so the click lands on the mark
    // whichever style is active.
    QStyleOptionButton option;
    option.initFrom(box);
    QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

// The name of the widget with the keyboard focus; a pop-up's button is
// named after its pop-up.
QString focusName() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return "<none>";
    // Both transition pop-ups have an inner button named popupButton. Naming it after its parent
    // tells them apart, e.g. "defaultBgPicFx/button".
    if (focus->objectName() == "popupButton") return focus->parentWidget()->objectName() + "/button";
    return focus->objectName();
}

// Gives "on", "off", "on disabled" or "off disabled", so one string comparison checks both the
// mark and whether a rule has locked the box.
QString state(QCheckBox* box) {
    return QString("%1%2").arg(box->isChecked() ? "on" : "off", box->isEnabled() ? "" : " disabled");
}

}  // namespace

// One editor on a folder of its own, with a requester and a question that
// only record (the question gives `answer`).
struct Editor {
    // The optional prepare callback runs before loading and gets the ini path. A test uses it to
    // write, replace or block the file first. The window is then built from exactly what
    // loadPrefsOptions returned.
    explicit Editor(const std::function<void(const QString& iniPath)>& prepare = {}) {
        // The path is only computed here; nothing exists on disk until prepare or a save creates
        // it.
        iniPath = folder.filePath("Lumivesta/kestro.ini");
        guidePath = folder.filePath("Kestro.guide");
        if (prepare) prepare(iniPath);
        // encodeName turns the QString path into bytes in the file system's encoding for the
        // byte-based loader.
        load = loadPrefsOptions(options, sorted, QFile::encodeName(iniPath).toStdString());
        window = std::make_unique<PrefsWindow>(options, load, sorted, iniPath, guidePath);
        // Recording instead of showing keeps message boxes from blocking the test; each text is
        // appended to messages.
        window->setRequester([this](QWidget*, const QString& text) { messages << text; });
        // Records the question with its answer labels joined by "|", then returns answer as the
        // index of the chosen label.
        window->setQuestion([this](QWidget*, const QString& text, const QStringList& answers) {
            questions << text + " [" + answers.join("|") + "]";
            return answer;
        });
    }
    // Writes the given bytes as the ini before loading. Capturing ini by reference holds because
    // the delegated constructor calls prepare at once.
    explicit Editor(const QByteArray& ini) : Editor([&](const QString& path) { writeFile(path, ini); }) {}

    // Finds a child by object name and logs the name with qWarning when it is absent, so a renamed
    // gadget is named in the output.
    template <typename T> T* find(const char* name) const {
        T* child = window->findChild<T*>(name);
        if (!child) qWarning("no gadget %s", name);
        return child;
    }
    QCheckBox* check(const char* name) const { return find<QCheckBox>(name); }
    void press(const char* button) const { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    // Key clicks sent to the window or its focus widget need it active. Returns false if
    // activation times out.
    bool showActive() const {
        window->show();
        return QTest::qWaitForWindowActive(window.get());
    }
    // Index of an effect name in the sorted list, the numbering TransitionPopup entries use. A
    // name not found gives sorted.size().
    int position(const char* name) const {
        return int(std::find(sorted.begin(), sorted.end(), name) - sorted.begin());
    }

    // Each Editor owns its temporary folder, which is removed with the Editor, so the cases of a
    // loop never see each other's files.
    QTemporaryDir folder;
    QString iniPath;
    QString guidePath;
    // One list shared by loader and window, so a position means the same effect in both.
    std::vector<std::string> sorted = sortedTransitionEffects();
    PrefsOptions options;
    // The loader's verdict goes to the window. The notice texts and the save questions seen in the
    // tests below depend on it.
    PrefsLoad load;
    std::unique_ptr<PrefsWindow> window;
    QStringList messages;
    QStringList questions;
    // With the default 2, a question gets its third label (Cancel in the quit question) unless a
    // test sets another index.
    int answer = 2;
};

class PrefsWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Keeps the application alive when a test closes or hides its window, so later slots can open
    // new editors.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void layoutAndTexts();
    void tooltipsNameTheKey();
    void menus();
    void gadgetsStartFromTheFile();
    void noticeSaysWhichValuesHold();
    void animationRule();
    void pointerRule();
    void transitionShownIsTransitionSaved();
    void tabReachesEveryControlInReadingOrder();
    void accessLetters();
    void keysThatQuitOrSave();
    void otherKeys();
    void quittingWithUnsavedChanges();
    void quittingWhileTheFileRequesterIsOpen();
    void savingWritesTheGadgetsAndQuits();
    void savingFailureKeepsTheWindowOpen();
    void savePathsTheFileCannotHold();
    void latin1SavePathRoundTrip();
    void unreadableIniIsNotReplacedWithoutAsking();
    void readOnlyIniIsReplacedOnlyWhenAsked();
    void helpSleepsUntilTheViewerEnds();
    void helpWithoutAWorkingViewerShowsTheGuide();
    void aboutRequester();
    void toolkitSettings();
    void opensWholeAndCentredOnASmallScreen();
};

// Checks group titles, check box texts, label-to-buddy pairs and button texts in child order. It
// then checks that no access letter serves two things.
void PrefsWindowTest::layoutAndTexts() {
    Editor editor;
    QCOMPARE(editor.window->windowTitle(), QString("Kestro Preferences"));

    QStringList groups;
    for (QGroupBox* box : editor.window->findChildren<QGroupBox*>()) groups << box->title();
    QCOMPARE(groups.join("|"), QString("Emulation options|Animation options|Transition fx options|"
                                       "Export options|Miscellaneous options"));
    // Every group sits in the scrolled area.
    auto* scroll = editor.find<QScrollArea>("optionsScroll");
    // Every group must be inside the scrolled widget, so the scroll area can bring any option into
    // view.
    for (QGroupBox* box : editor.window->findChildren<QGroupBox*>()) QVERIFY(scroll->widget()->isAncestorOf(box));

    // The texts with their access letters.
    QStringList checks;
    for (QCheckBox* box : editor.window->findChildren<QCheckBox*>()) checks << box->text();
    QCOMPARE(checks.join("|"),
             QString("&Loop script?|Emulate pause commands at the page &end?|Emulate pause commands &during page?|"
                     "Emulate pause a&ccurately?|Play a&nimations?|Play animations from dis&k?|"
                     "Enable &quit with ESC?|Show &busy pointer when working?|Hide pointer all the ti&me?|"
                     "Allo&w relative paths?|S&ubstitute Intellifonts?|Never &fail because of missing fonts?|"
                     "Emulate font antialiasin&g?"));
    QStringList labels;
    for (QLabel* label : editor.window->findChildren<QLabel*>()) {
        if (label->buddy()) labels << label->text() + ">" + label->buddy()->objectName();
    }
    QCOMPARE(labels.join("|"), QString("P&icture transition speed>bgPicFxSpeed|Default pic&ture transition>defaultBgPicFx|"
                                       "&Object transition speed>objectFxSpeed|Default ob&ject transition>defaultObjectFx|"
                                       "Sa&ve script to>saveScript"));
    QStringList buttons;
    for (QPushButton* button : editor.window->findChildren<QPushButton*>()) buttons << button->text();
    QCOMPARE(buttons.join("|"), QString("&Save prefs|&Help|&About|E&xit"));

    // No letter serves two controls or a control and a menu.
    QStringList letters;
    for (QAction* title : editor.window->menuBar()->actions()) letters << title->text();
    letters << checks << buttons;
    for (QLabel* label : editor.window->findChildren<QLabel*>()) {
        if (label->buddy()) letters << label->text();
    }
    // Reduces each text to the upper-cased character after its "&", e.g. "E&xit" gives X. A text
    // without "&" has indexOf -1 and so yields its first character.
    for (QString& text : letters) text = text.mid(text.indexOf('&') + 1, 1).toUpper();
    QStringList unique = letters;
    unique.removeDuplicates();
    // Equal sizes after removing duplicates mean every letter is distinct.
    QCOMPARE(unique.size(), letters.size());

    auto* speed = editor.find<QComboBox>("bgPicFxSpeed");
    QCOMPARE(speed->itemText(0) + "|" + speed->itemText(1) + "|" + speed->itemText(2), QString("Slow|Normal|Fast"));
    // The same 255-character limit the loader applies when it cuts a quoted save path.
    QCOMPARE(editor.find<QLineEdit>("saveScript")->maxLength(), 255);
    QCOMPARE(editor.find<QLabel>("logo")->pixmap().size(), QSize(300, 70));
    // 142 entries, one for each table position 0 to 141.
    QCOMPARE(editor.find<TransitionPopup>("defaultBgPicFx")->list()->count(), 142);
}

void PrefsWindowTest::tooltipsNameTheKey() {
    Editor editor;
    // Each of the file's eighteen keys opens the one-line tip of one control.
    QStringList keys;
    for (const NumericKey& key : kNumericKeys) keys << key.name;
    keys << kSaveScriptKey;
    QStringList found;
    for (QWidget* widget : editor.window->findChildren<QWidget*>()) {
        // Labels are skipped so a key's control is not counted twice through its label's copy of
        // the tip.
        if (qobject_cast<QLabel*>(widget)) continue;  // labels repeat their gadget's tip
        QString tip = widget->toolTip();
        QVERIFY2(!tip.contains('\n'), qPrintable(tip));
        QString key = tip.section(": ", 0, 0);
        // A tip counts only if it starts with a key name plus ": " and has more than ten
        // characters after the key, separator included. A bare key name is not enough.
        if (keys.contains(key) && tip.size() > key.size() + 10) found << key;
    }
    found.sort();
    keys.sort();
    // Both lists are sorted, so child order does not matter. A key tipped by two controls would
    // appear twice and fail the comparison.
    QCOMPARE(found, keys);
}

void PrefsWindowTest::menus() {
    Editor editor;
    QStringList lines;
    // Builds one text of every menu title, then its items with all shortcuts joined by ", " and
    // separators as "---", compared in full.
    for (QAction* title : editor.window->menuBar()->actions()) {
        lines << title->text() + ":";
        for (QAction* item : title->menu()->actions()) {
            QStringList keys;
            for (const QKeySequence& key : item->shortcuts()) keys << key.toString();
            lines << (item->isSeparator() ? QString("  ---") : "  " + item->text() + " " + keys.join(", "));
        }
    }
    QCOMPARE(lines.join("\n"), QString("&Project:\n  &Save prefs Ctrl+S\n  ---\n  &Help Ctrl+H, F1\n  ---\n"
                                       "  &About Ctrl+A\n  About &MUI Ctrl+M\n  ---\n  E&xit Ctrl+E, Ctrl+Q, Esc\n"
                                       "P&refs:\n  &MUI... Ctrl+X"));
    // A shortcut reaches the same action as the button.
    QVERIFY(editor.showActive());
    // Ctrl+A is About; its text reaches the recording requester, and it must name the version.
    QTest::keyClick(editor.window.get(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(editor.messages.size(), 1);
    QVERIFY(editor.messages[0].contains("Kestro 1.4"));
}

void PrefsWindowTest::gadgetsStartFromTheFile() {
    // Values away from the defaults, including Play anims given as the word off. Keys the text
    // omits keep their defaults.
    Editor editor(QByteArray("Loop script=0\nBGPic FX speed=2\nObject FX speed=0\nDefault BGPic FX=117\n"
                             "Hide pointer=1\nShow busy pointer=1\nSave script=\"Work:with blank\"\nPlay anims=off\n"
                             "Accurate pause=1\n"));
    QCOMPARE(state(editor.check("loopScript")), QString("off"));
    QCOMPARE(state(editor.check("accuratePause")), QString("on"));
    QCOMPARE(state(editor.check("playAnims")), QString("off"));
    // Turning Play animations off disables the from-disk box but keeps its stored mark on.
    QCOMPARE(state(editor.check("playAnimsFromDisk")), QString("on disabled"));
    // Hide wins over busy.
    QCOMPARE(state(editor.check("hidePointer")), QString("on"));
    // The file sets both pointer options to 1; the window keeps hide, turns busy off and disables
    // it.
    QCOMPARE(state(editor.check("showBusyPointer")), QString("off disabled"));
    QCOMPARE(editor.find<QComboBox>("bgPicFxSpeed")->currentText(), QString("Fast"));
    QCOMPARE(editor.find<QComboBox>("objectFxSpeed")->currentText(), QString("Slow"));
    QCOMPARE(editor.find<TransitionPopup>("defaultBgPicFx")->text(), QString("FADE"));
    // Default object FX is not in the file, so it stays at table position 0, shown as random
    // transition.
    QCOMPARE(editor.find<TransitionPopup>("defaultObjectFx")->text(), QString("random transition"));
    QCOMPARE(editor.find<QLineEdit>("saveScript")->text(), QString("Work:with blank"));
    // What the file says is in force needs no word; the rules' own change
    // (busy pointer off) is not a change of the user's.
    QVERIFY(!editor.find<QLabel>("notice")->isVisibleTo(editor.window.get()));
    QVERIFY(!editor.window->hasUnsavedChanges());
}

void PrefsWindowTest::noticeSaysWhichValuesHold() {
    struct Case {
        const char* ini;  // null: no file
        const char* notice;
    };
    const Case cases[] = {
        {nullptr,
         "There is no kestro.ini yet: the window shows what the converter uses without one.\n"
         "Not named in kestro.ini, so the converter's own default holds, as shown: "
         "\"Show busy pointer when working?\" and \"Emulate pause accurately?\" are off."},
        {"Show busy pointer=1\n",
         "Not named in kestro.ini, so the converter's own default holds, as shown: "
         "\"Emulate pause accurately?\" is off."},
        {"Show busy pointer=0\nAccurate pause=1\n", ""},
    };
    for (const Case& c : cases) {
        // A null ini makes prepare write nothing, so the no-file case runs through the same loop
        // as the others.
        Editor editor([&](const QString& path) {
            if (c.ini) writeFile(path, c.ini);
        });
        auto* notice = editor.find<QLabel>("notice");
        QCOMPARE(notice->text(), QString(c.notice));
        // The notice is visible exactly when it has text. isVisibleTo answers before the window is
        // shown.
        QCOMPARE(notice->isVisibleTo(editor.window.get()), *c.notice != '\0');
    }
}

// Play animations gates Play from disk. Turning it off disables the second box without touching
// its mark, and turning it back on restores the mark the user set.
void PrefsWindowTest::animationRule() {
    Editor editor;
    QCheckBox* play = editor.check("playAnims");
    QCheckBox* disk = editor.check("playAnimsFromDisk");
    QCOMPARE(state(disk), QString("on"));
    click(play);
    QCOMPARE(state(play) + "|" + state(disk), QString("off|on disabled"));
    click(disk);  // disabled: no change
    QCOMPARE(state(disk), QString("on disabled"));
    click(play);
    QCOMPARE(state(play) + "|" + state(disk), QString("on|on"));
    // Clearing from-disk while it is enabled, then turning play off, shows the disabled box keeps
    // "off" too.
    click(disk);
    click(play);
    QCOMPARE(state(disk), QString("off disabled"));
}

// Checking either pointer box disables the other, and unchecking it releases the other again. In
// each step here at most one is on.
void PrefsWindowTest::pointerRule() {
    Editor editor;
    QCheckBox* hide = editor.check("hidePointer");
    QCheckBox* busy = editor.check("showBusyPointer");
    // Without a file both are off, as in the plug-in.
    QCOMPARE(state(hide) + "|" + state(busy), QString("off|off"));
    click(busy);
    QCOMPARE(state(hide) + "|" + state(busy), QString("off disabled|on"));
    click(busy);
    QCOMPARE(state(hide) + "|" + state(busy), QString("off|off"));
    click(hide);
    QCOMPARE(state(hide) + "|" + state(busy), QString("on|off disabled"));
    click(hide);
    QCOMPARE(state(hide) + "|" + state(busy), QString("off|off"));
}

void PrefsWindowTest::transitionShownIsTransitionSaved() {
    // Open the list, move two entries down, Escape: FADE shows, and is saved.
    Editor editor(QByteArray("Default BGPic FX=117\n"));
    QVERIFY(editor.showActive());
    auto* popup = editor.find<TransitionPopup>("defaultBgPicFx");
    // Down moves only the highlight in the open list. Escape closes it without taking the
    // highlighted entry, so text and unsaved state stay as loaded.
    QTest::mouseClick(popup->popButton(), Qt::LeftButton);
    QTest::keyClick(popup->list(), Qt::Key_Down);
    QTest::keyClick(popup->list(), Qt::Key_Down);
    QTest::keyClick(popup->list(), Qt::Key_Escape);
    QCOMPARE(popup->text(), QString("FADE"));
    QVERIFY(!editor.window->hasUnsavedChanges());
    editor.press("savePrefsButton");
    // The save writes back 117, the same table position the file held.
    QCOMPARE(readFile(editor.iniPath), QByteArray(kDefaultText).replace("Default BGPic FX=0", "Default BGPic FX=117"));
}

void PrefsWindowTest::tabReachesEveryControlInReadingOrder() {
    Editor editor;
    QVERIFY(editor.showActive());
    // The focus starts on the first option and is drawn from the start.
    QStyleOptionButton option;
    option.initFrom(editor.check("loopScript"));
    // initFrom copies the widget's focus flags into the option, so these bits show the style would
    // draw a focus frame at once.
    QVERIFY(option.state & QStyle::State_HasFocus);
    QVERIFY(option.state & QStyle::State_KeyboardFocusChange);

    QStringList order{focusName()};
    // 23 Tab presses visit the 23 controls and come back to the first, which shows the cycle
    // closes.
    for (int i = 0; i < 23; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << focusName();
    }
    QCOMPARE(order.join(" "),
             QString("loopScript emulatePauseEnd emulatePausePage accuratePause playAnims playAnimsFromDisk "
                     "bgPicFxSpeed defaultBgPicFx/button objectFxSpeed defaultObjectFx/button saveScript "
                     "saveScriptButton enableEscapeQuit showBusyPointer hidePointer tryRelativePath "
                     "replaceIntelliFonts neverFailOnFonts emulateAntialias savePrefsButton helpButton "
                     "aboutButton exitButton loopScript"));
}

void PrefsWindowTest::accessLetters() {
    Editor editor;
    QVERIFY(editor.showActive());
    // A check mark's letter toggles it; a label's moves the focus to its gadget.
    struct Case {
        Qt::Key letter;
        const char* focus;
    };
    // Alt+D and Alt+B hit check boxes, which both focus and toggle; the other letters belong to
    // labels and only move the focus to the buddy.
    const Case cases[] = {
        {Qt::Key_D, "emulatePausePage"}, {Qt::Key_I, "bgPicFxSpeed"}, {Qt::Key_T, "defaultBgPicFx/button"},
        {Qt::Key_J, "defaultObjectFx/button"}, {Qt::Key_V, "saveScript"}, {Qt::Key_B, "showBusyPointer"},
    };
    for (const Case& c : cases) {
        QTest::keyClick(editor.window.get(), c.letter, Qt::AltModifier);
        QCOMPARE(focusName(), QString(c.focus));
    }
    // Pause-during-page starts on and busy pointer starts off, so the two toggles give "off on".
    QTRY_COMPARE(state(editor.check("emulatePausePage")) + " " + state(editor.check("showBusyPointer")),
                 QString("off on"));
    // A button's letter presses it; a menu's opens the menu.
    QTest::keyClick(editor.window.get(), Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(editor.messages.size(), 1);
    // The second menu title is "P&refs", so Alt+R opens it.
    QTest::keyClick(editor.window.get(), Qt::Key_R, Qt::AltModifier);
    QMenu* prefs = editor.window->menuBar()->actions().value(1)->menu();
    QTRY_VERIFY(prefs->isVisible());
    QTest::keyClick(prefs, Qt::Key_Escape);
}

void PrefsWindowTest::keysThatQuitOrSave() {
    struct Case {
        QKeyCombination key;
        const char* file;
    };
    // Escape, Ctrl+Q and Ctrl+E quit without writing, so the file stays missing. Return and Ctrl+S
    // save the defaults and close. Nothing was changed, so no case asks a question.
    const Case cases[] = {
        {Qt::Key_Escape, "<missing>"},
        {Qt::CTRL | Qt::Key_Q, "<missing>"},
        {Qt::CTRL | Qt::Key_E, "<missing>"},
        {QKeyCombination(Qt::Key_Return), kDefaultText},
        {Qt::CTRL | Qt::Key_S, kDefaultText},
    };
    for (const Case& c : cases) {
        Editor editor;
        QVERIFY(editor.showActive());
        QTest::keyClick(editor.window.get(), c.key.key(), c.key.keyboardModifiers());
        QVERIFY2(!editor.window->isVisible(), qPrintable(QKeySequence(c.key).toString()));
        QCOMPARE(readFile(editor.iniPath), QByteArray(c.file));
        QCOMPARE(editor.questions, QStringList());
    }
}

void PrefsWindowTest::otherKeys() {
    Editor editor;
    QVERIFY(editor.showActive());
    // Return on a push button presses that one.
    editor.find<QPushButton>("aboutButton")->setFocus();
    // Return on a focused push button presses that button (About here) rather than saving, and the
    // window stays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(editor.messages.size(), 1);
    QVERIFY(editor.window->isVisible());

    // F10 opens the menu bar at its first menu.
    QTest::keyClick(editor.window.get(), Qt::Key_F10);
    QMenu* project = editor.window->menuBar()->actions().value(0)->menu();
    QTRY_VERIFY(project->isVisible());
    QTest::keyClick(project, Qt::Key_Escape);
    QTRY_VERIFY(!project->isVisible());

    // In the field its own editing keys win: Ctrl+A selects all, Ctrl+X cuts.
    auto* field = editor.find<QLineEdit>("saveScript");
    field->setText("RAM:copy");
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(field->text(), QString());
    QCOMPARE(editor.messages.size(), 1);
    // No toolkit settings dialog exists yet, so Ctrl+X went to the field.
    QVERIFY(!editor.window->toolkitSettings());
    // Elsewhere they are About and MUI...
    editor.check("loopScript")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(editor.messages.size(), 2);
    QVERIFY(editor.window->toolkitSettings() && editor.window->toolkitSettings()->isVisible());
    editor.window->toolkitSettings()->close();

    // F1 is Help.
    qputenv("KESTRO_HELP_VIEWER", "/bin/true");
    editor.window->activateWindow();
    QTest::keyClick(editor.window.get(), Qt::Key_F1);
    // Unset once F1 has been handled, so later tests start without this viewer.
    qunsetenv("KESTRO_HELP_VIEWER");
    QVERIFY(editor.window->isAsleep());
    QTRY_VERIFY(!editor.window->isAsleep());
}

void PrefsWindowTest::quittingWithUnsavedChanges() {
    struct Case {
        int answer;  // Save, Discard, Cancel
        bool open;
        QByteArray file;
    };
    // Answer indices follow the labels Save, Discard, Cancel. 0 saves the unchecked loop box and
    // quits, 1 quits with no file, 2 keeps the window open with no file.
    const Case cases[] = {
        {0, false, QByteArray(kDefaultText).replace("Loop script=1", "Loop script=0")},
        {1, false, "<missing>"},
        {2, true, "<missing>"},
    };
    for (const Case& c : cases) {
        Editor editor;
        editor.answer = c.answer;
        editor.window->show();
        click(editor.check("loopScript"));
        editor.press("exitButton");
        QCOMPARE(editor.questions, QStringList{"The options have been changed. Save them before quitting? "
                                               "[&Save|&Discard|&Cancel]"});
        QCOMPARE(editor.window->isVisible(), c.open);
        QCOMPARE(readFile(editor.iniPath), c.file);
    }
}

// While the file requester is open, quitting is refused with a message but saving still writes.
// Accepting the requester fills the field.
void PrefsWindowTest::quittingWhileTheFileRequesterIsOpen() {
    Editor editor;
    editor.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.window.get()));
    editor.find<QLineEdit>("saveScript")->setText("Work:copy");
    QTest::mouseClick(editor.find<QToolButton>("saveScriptButton"), Qt::LeftButton);
    QFileDialog* requester = editor.window->fileRequester();
    QVERIFY(requester && requester->isVisible());
    QCOMPARE(requester->acceptMode(), QFileDialog::AcceptSave);

    editor.press("exitButton");
    QVERIFY(editor.window->isVisible());
    QCOMPARE(editor.messages, QStringList{"Cannot quit now, ASL pop ups are still open!"});

    // Saving still writes the file, but the window stays.
    editor.press("savePrefsButton");
    QVERIFY(editor.window->isVisible());
    QCOMPARE(editor.messages.size(), 2);
    // The save writes the field's text as typed, even though the requester is still open.
    QCOMPARE(readFile(editor.iniPath),
             QByteArray(kDefaultText).replace("Save script=\"\"", "Save script=\"Work:copy\""));

    // The close gadget is refused the same way.
    editor.window->close();
    QVERIFY(editor.window->isVisible());
    QCOMPARE(editor.messages.size(), 3);

    // A chosen file goes into the field; with the requester gone, Exit asks
    // about the new path and, told to discard it, quits.
    requester->selectFile(editor.folder.filePath("chosen.lvs"));
    // Invokes the dialog's accept slot through the meta-object, as if the user confirmed the
    // chosen file.
    QMetaObject::invokeMethod(requester, "accept");
    QVERIFY(!requester->isVisible());
    QCOMPARE(editor.find<QLineEdit>("saveScript")->text(), editor.folder.filePath("chosen.lvs"));
    editor.answer = 1;
    editor.press("exitButton");
    QVERIFY(!editor.window->isVisible());
    // No new message, but one question: the chosen path is an unsaved change, and answer 1
    // discards it and quits.
    QCOMPARE(editor.messages.size(), 3);
    QCOMPARE(editor.questions.size(), 1);
}

void PrefsWindowTest::savingWritesTheGadgetsAndQuits() {
    // The font path and the unknown key have no gadget; they are written after the eighteen own
    // lines in their original order. Default object FX=999 is out of range, and setActiveEntry(-1)
    // leaves no entry active, so 0 is written.
    Editor editor(QByteArray("Font search path 1=\"Fonts:\"\nDefault object FX=999\nMy own key=1\n"));
    editor.window->show();
    click(editor.check("loopScript"));
    click(editor.check("emulateAntialias"));
    click(editor.check("hidePointer"));
    click(editor.check("accuratePause"));
    editor.find<QComboBox>("objectFxSpeed")->setCurrentIndex(2);
    editor.find<TransitionPopup>("defaultBgPicFx")->setActiveEntry(editor.position("FADE"));
    editor.find<TransitionPopup>("defaultObjectFx")->setActiveEntry(-1);
    editor.find<QLineEdit>("saveScript")->setText("RAM:a b");
    editor.press("savePrefsButton");
    QCOMPARE(editor.messages, QStringList());
    QCOMPARE(editor.questions, QStringList());
    QVERIFY(!editor.window->isVisible());
    QCOMPARE(readFile(editor.iniPath),
             QByteArray("Loop script=0\nEmulate pause end=1\nEmulate pause page=1\nPlay anims=1\n"
                        "Play anims from disk=1\nTry relative path=1\nBGPic FX speed=1\nObject FX speed=2\n"
                        "Show busy pointer=0\nEnable escape quit=1\nHide pointer=1\nDefault BGPic FX=117\n"
                        "Default object FX=0\nReplace intelli fonts=0\nEmulate antialias=1\n"
                        "Accurate pause=1\nNever fail on fonts=0\nSave script=\"RAM:a b\"\n"
                        "Font search path 1=\"Fonts:\"\nMy own key=1\n"));
}

void PrefsWindowTest::savingFailureKeepsTheWindowOpen() {
    Editor editor;
    // A regular file named plain stands where a folder is needed, so saving below it fails. A
    // second window is built on that path, reusing the editor's loaded options.
    writeFile(editor.folder.filePath("plain"), "not a folder");
    QString iniPath = editor.folder.filePath("plain/Lumivesta/kestro.ini");
    PrefsWindow window(editor.options, editor.load, editor.sorted, iniPath, "");
    QStringList messages;
    window.setRequester([&](QWidget*, const QString& text) { messages << text; });
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>("savePrefsButton"), Qt::LeftButton);
    QVERIFY(window.isVisible());
    // The message puts the path on its own line and the system's reason in parentheses.
    QCOMPARE(messages, QStringList{"Cannot save the preferences to\n" + iniPath + "\n(Not a directory)"});
}

void PrefsWindowTest::savePathsTheFileCannotHold() {
    struct Case {
        QString path;
        const char* message;
    };
    // The field accepts any text, but saving refuses a double quote (the file has no escape for
    // it) and a character outside Latin-1, which the message names. Nothing is written and the
    // window stays.
    const Case cases[] = {
        {"RAM:say \"hi\".lvs",
         "The path of \"Save script to\" cannot hold a double quote: kestro.ini has no way to store one."},
        {QString::fromUtf8("RAM:5€ and 10€.lvs"),
         "The path of \"Save script to\" holds characters that kestro.ini cannot store (it is Latin-1 text): \u20ac"},
    };
    for (const Case& c : cases) {
        Editor editor;
        editor.window->show();
        editor.find<QLineEdit>("saveScript")->setText(c.path);
        editor.press("savePrefsButton");
        QCOMPARE(editor.messages, QStringList{QString::fromUtf8(c.message)});
        QVERIFY(editor.window->isVisible());
        QCOMPARE(readFile(editor.iniPath), QByteArray("<missing>"));
    }
}

void PrefsWindowTest::latin1SavePathRoundTrip() {
    // The path is stored as Latin-1 bytes. The field shows them as Unicode, loading marks no
    // change, and saving writes the same bytes back.
    QByteArray ini = QByteArray(kDefaultText).replace("Save script=\"\"", "Save script=\"Work:Pr\xe4sentation/\xdc" "bersicht.lvs\"");
    Editor editor(ini);
    QCOMPARE(editor.find<QLineEdit>("saveScript")->text(), QString::fromUtf8("Work:Präsentation/Übersicht.lvs"));
    QVERIFY(!editor.window->hasUnsavedChanges());
    editor.window->show();
    editor.press("savePrefsButton");
    QCOMPARE(readFile(editor.iniPath), ini);
}

void PrefsWindowTest::unreadableIniIsNotReplacedWithoutAsking() {
    // A FIFO: reading it would block, so it is not read at all.
    Editor editor([](const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
    });
    QCOMPARE(editor.find<QLabel>("notice")->text().section('\n', 0, 0),
             QString("kestro.ini cannot be read (not a regular file): the window shows what the converter uses "
                     "without it, and Save asks before replacing the file."));
    editor.window->show();
    editor.press("savePrefsButton");
    QCOMPARE(editor.questions,
             QStringList{editor.iniPath + " exists but cannot be read (not a regular file), so the window does not "
                         "show what it holds. Replace it with these options? Lines of it that the window has no "
                         "gadget for, such as font search paths, would be lost. [&Replace|&Cancel]"});
    QVERIFY(editor.window->isVisible());
    struct stat info;
    // After the refused save the path is still the FIFO.
    QVERIFY(::stat(QFile::encodeName(editor.iniPath).constData(), &info) == 0 && S_ISFIFO(info.st_mode));

    // Answer 0 picks Replace: the FIFO gives way to the default text, with no message, and the
    // window closes.
    editor.answer = 0;
    editor.press("savePrefsButton");
    QVERIFY(!editor.window->isVisible());
    QCOMPARE(readFile(editor.iniPath), QByteArray(kDefaultText));
    QCOMPARE(editor.messages, QStringList());
}

void PrefsWindowTest::readOnlyIniIsReplacedOnlyWhenAsked() {
    Editor editor([](const QString& path) {
        writeFile(path, "Loop script=0\n");
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
    });
    editor.window->show();
    editor.press("savePrefsButton");
    // The first save only asks. Any answer but 0 leaves the file and the window as they were.
    QCOMPARE(editor.questions, QStringList{editor.iniPath + " is read-only. Replace it all the same? "
                                                            "It stays read-only. [&Replace|&Cancel]"});
    QVERIFY(editor.window->isVisible());
    QCOMPARE(readFile(editor.iniPath), QByteArray("Loop script=0\n"));

    editor.answer = 0;
    editor.press("savePrefsButton");
    QVERIFY(!editor.window->isVisible());
    QCOMPARE(readFile(editor.iniPath), QByteArray(kDefaultText).replace("Loop script=1", "Loop script=0"));
    struct stat info;
    QVERIFY(::stat(QFile::encodeName(editor.iniPath).constData(), &info) == 0);
    // Masking with 07777 also checks that no setuid, setgid or sticky bit was added when the file
    // was replaced.
    QCOMPARE(info.st_mode & 07777, 0444u);
}

void PrefsWindowTest::helpSleepsUntilTheViewerEnds() {
    Editor editor;
    QString record = editor.folder.filePath("viewer.txt");
    // The viewer writes its first argument to viewer.txt and sleeps 0.3 s. "viewer" fills $0 of sh
    // -c, so $1 is the guide path the window passes.
    qputenv("KESTRO_HELP_VIEWER", QString("/bin/sh -c \"echo $1 > %1; sleep 0.3\" viewer").arg(record).toLocal8Bit());
    editor.window->show();
    click(editor.check("playAnims"));
    editor.press("helpButton");
    qunsetenv("KESTRO_HELP_VIEWER");

    // While the viewer runs the window is asleep: central widget and menu bar disabled, busy
    // cursor, and even close refused.
    QVERIFY(editor.window->isAsleep());
    QVERIFY(!editor.window->centralWidget()->isEnabled());
    QVERIFY(!editor.window->menuBar()->isEnabled());
    QCOMPARE(editor.window->cursor().shape(), Qt::BusyCursor);
    editor.window->close();  // asleep: not even the close gadget
    QVERIFY(editor.window->isVisible());

    QTRY_VERIFY_WITH_TIMEOUT(!editor.window->isAsleep(), 5000);
    QVERIFY(editor.window->centralWidget()->isEnabled());
    QCOMPARE(editor.window->cursor().shape(), Qt::ArrowCursor);
    // Play animations was turned off before help, and its rule still holds after waking.
    QCOMPARE(state(editor.check("playAnimsFromDisk")), QString("on disabled"));
    QCOMPARE(readFile(record), (editor.guidePath + "\n").toLocal8Bit());
    QCOMPARE(editor.messages, QStringList());
    // A viewer that ran and succeeded leaves no text guide window.
    QVERIFY(!editor.window->guideWindow());
}

void PrefsWindowTest::helpWithoutAWorkingViewerShowsTheGuide() {
    // The sample guide's markup is stripped in the text view: the bold markers and the link
    // command drop out, and the link label keeps its blanks, hence the two spaces.
    const QByteArray guide = "@database Kestro.guide\n@node Main \"Kestro\"\n@{b}Kestro@{ub} for @{\" you \" link You}\n"
                             "@endnode\n";
    struct Case {
        const char* viewer;
        const char* note;
    };
    const Case cases[] = {
        {"/nonexistent/viewer", "Cannot start the help viewer \"/nonexistent/viewer\", so here is the guide as text."},
        {"/bin/false", "The help viewer \"/bin/false\" failed, so here is the guide as text."},
    };
    for (const Case& c : cases) {
        Editor editor;
        writeFile(editor.guidePath, guide);
        qputenv("KESTRO_HELP_VIEWER", c.viewer);
        editor.window->show();
        editor.press("helpButton");
        qunsetenv("KESTRO_HELP_VIEWER");
        // A viewer that cannot start, or one that exits with failure, leads to the guide shown as
        // plain text with a note naming the viewer. The window is not asleep and no message is
        // shown.
        QTRY_VERIFY(editor.window->guideWindow() && editor.window->guideWindow()->isVisible());
        QVERIFY(!editor.window->isAsleep());
        QCOMPARE(editor.window->guideWindow()->findChild<QLabel*>("guideNote")->text(), QString(c.note));
        QCOMPARE(editor.window->guideWindow()->findChild<QPlainTextEdit*>("guideText")->toPlainText(),
                 QString("Kestro for  you \n"));
        QCOMPARE(editor.messages, QStringList());
    }
}

void PrefsWindowTest::aboutRequester() {
    Editor editor;
    editor.press("aboutButton");
    // The About text is rich text sent through the requester hook, so it is recorded whole, tags
    // included.
    QCOMPARE(editor.messages,
             QStringList{"<p align=\"center\"><b><u>Kestro 1.4</u></b><br>"
                         "- AROS version -<br>"
                         "Release date: 04.11.2017<br>"
                         "Copyright &copy; 2017 The Kestro developers<br><br>"
                         "Kestro is a Lumivesta plugin that adds<br>"
                         "an import filter for Scala scripts.<br><br>"
                         "Questions, ideas and bug reports:<br>"
                         "see the Contact page of Kestro:Docs/Kestro.guide</p>"});
}

void PrefsWindowTest::toolkitSettings() {
    Editor editor;
    editor.window->show();
    editor.window->findChild<QAction*>("toolkitSettingsAction")->trigger();
    QDialog* settings = editor.window->toolkitSettings();
    QVERIFY(settings && settings->isVisible());
    auto* styles = settings->findChild<QComboBox*>("widgetStyle");
    QStringList offered;
    for (int i = 0; i < styles->count(); ++i) offered << styles->itemText(i);
    // The style list offers exactly QStyleFactory::keys(). Choosing Fusion and pressing useStyle
    // closes the dialog and sets the application style, which Qt names in lower case.
    QCOMPARE(offered, QStyleFactory::keys());
    styles->setCurrentIndex(styles->findText("Fusion"));
    QTest::mouseClick(settings->findChild<QPushButton*>("useStyle"), Qt::LeftButton);
    QVERIFY(!settings->isVisible());
    QCOMPARE(QApplication::style()->name(), QString("fusion"));
    // Quitting closes it too.
    editor.window->findChild<QAction*>("toolkitSettingsAction")->trigger();
    QVERIFY(settings->isVisible());
    editor.press("exitButton");
    // Exit closes the open settings dialog along with the window.
    QVERIFY(!settings->isVisible());
}

// The small screen of this test (1024 x 768), a desktop's usual 10-point
// font: the window opens centred, and every control lies on the screen,
// none cut off by the scroll area.
void PrefsWindowTest::opensWholeAndCentredOnASmallScreen() {
    // Fusion and a fixed font keep sizes the same from run to run; the old font is restored at the
    // end.
    QApplication::setStyle("Fusion");
    QFont font = QApplication::font();
    QApplication::setFont(QFont("DejaVu Sans", 10));
    // No place remembered from an earlier run.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "Kestro", "KESTRO").clear();
    Editor editor;
    QRect screen = editor.window->screen()->geometry();
    QCOMPARE(screen.size(), QSize(1024, 768));
    // Placed before the first show, so the window opens at the computed spot.
    editor.window->placeOnScreen();
    QVERIFY(editor.showActive());

    QRect frame = editor.window->frameGeometry();
    QVERIFY2(screen.contains(frame), qPrintable(QString("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    QPoint offCentre = frame.center() - screen.center();
    // The frame's centre may be up to 16 pixels off across and 32 off up or down.
    QVERIFY(std::abs(offCentre.x()) <= 16 && std::abs(offCentre.y()) <= 32);
    QStringList outside;
    for (QWidget* widget : editor.window->findChildren<QWidget*>()) {
        bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
                       qobject_cast<QLineEdit*>(widget) || qobject_cast<QLabel*>(widget) ||
                       qobject_cast<QGroupBox*>(widget) || qobject_cast<QMenuBar*>(widget);
        // Only visible controls of this window count; pop-up lists and dialogs are windows of
        // their own.
        if (!control || !widget->isVisible() || widget->window() != editor.window.get()) continue;
        QRect global(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        // A control also counts as outside when its visible region is smaller than its rectangle,
        // which is what clipping by the scroll area would cause.
        if (!screen.contains(global) || widget->visibleRegion().boundingRect() != widget->rect()) {
            outside << widget->metaObject()->className() + QString(" ") + widget->objectName();
        }
    }
    QCOMPARE(outside, QStringList());
    // The grab is saved as PNG to the file KESTRO_PREFS_SCREENSHOT names.
    QVERIFY(editor.window->grab().save(KESTRO_PREFS_SCREENSHOT, "PNG"));
    QApplication::setFont(font);
}

QTEST_MAIN(PrefsWindowTest)
#include "prefs_window_test.moc"
