/*
 * Builds and runs the editor's main window, which shows a PrefsOptions record as check marks,
 * speed cycles, transition pop-ups and a path field, and turns them back into a record for saving.
 * The constructor builds the options, menus and extra keys, fills the gadgets with showOptions,
 * and keeps the formatted file text of what is shown in shownText_. hasUnsavedChanges compares a
 * fresh formatting against that text, and writePrefs replaces it after a successful save. While
 * the help viewer runs, sleep disables the window and its key actions until wake, and asleep_
 * makes saving and closing refuse. Requesters go through the request and ask hooks; when ask has
 * no hook it answers with the last choice.
 */
#include "prefs/prefs_window.h"

#include "prefs/guide_text.h"
#include "prefs/logo_image.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kestro::prefs {

namespace {

// The group box a check mark is placed in; buildOptions calls checkGroup once for each value.
enum class Group { Emulation, Animation, Miscellaneous };

// One check mark of the window: the option it edits, where it sits, and its
// tool tip (the ini key and what it changes).
struct CheckMark {
    // Also the name checkMarkIndex looks an entry up by, and the object name given to its
    // QCheckBox.
    const char* objectName;
    const char* label;  // with its access letter
    // The option this box edits. showOptions ticks the box for any nonzero value,
    // optionsFromGadgets writes 0 or 1 back, and noticeText matches this pointer against
    // kNumericKeys.
    int32_t PrefsOptions::*field;
    Group group;
    const char* tip;
};

// In the order the window shows them, group by group.
const CheckMark kCheckMarks[] = {
    {"loopScript", "&Loop script?", &PrefsOptions::loopScript, Group::Emulation,
     "Loop script: at its end the show starts again at its first page instead of ending"},
    {"emulatePauseEnd", "Emulate pause commands at the page &end?", &PrefsOptions::emulatePauseEnd,
     Group::Emulation, "Emulate pause end: each page keeps its closing pause (its time or a wait for a click)"},
    {"emulatePausePage", "Emulate pause commands &during page?", &PrefsOptions::emulatePausePage,
     Group::Emulation, "Emulate pause page: the PAUSE commands between the objects of a page are kept"},
    {"accuratePause", "Emulate pause a&ccurately?", &PrefsOptions::accuratePause, Group::Emulation,
     "Accurate pause: pauses are timed with a timer instead of a plain wait"},
    {"playAnims", "Play a&nimations?", &PrefsOptions::playAnims, Group::Animation,
     "Play anims: animations that pages use as their background are played"},
    {"playAnimsFromDisk", "Play animations from dis&k?", &PrefsOptions::playAnimsFromDisk,
     Group::Animation, "Play anims from disk: animations play straight from their file instead of being loaded first"},
    {"enableEscapeQuit", "Enable &quit with ESC?", &PrefsOptions::enableEscapeQuit, Group::Miscellaneous,
     "Enable escape quit: the Escape key ends the running show"},
    {"showBusyPointer", "Show &busy pointer when working?", &PrefsOptions::showBusyPointer,
     Group::Miscellaneous, "Show busy pointer: the show shows the busy pointer while it builds a page or loads sounds and buttons"},
    {"hidePointer", "Hide pointer all the ti&me?", &PrefsOptions::hidePointer, Group::Miscellaneous,
     "Hide pointer: the mouse pointer stays hidden during the show"},
    {"tryRelativePath", "Allo&w relative paths?", &PrefsOptions::tryRelativePath, Group::Miscellaneous,
     "Try relative path: media not found where the script says are also looked for under their bare names"},
    {"replaceIntelliFonts", "S&ubstitute Intellifonts?", &PrefsOptions::replaceIntelliFonts,
     Group::Miscellaneous, "Replace intelli fonts: Scala's outline fonts are replaced by Lumivesta's sans-serif font"},
    {"neverFailOnFonts", "Never &fail because of missing fonts?", &PrefsOptions::neverFailOnFonts,
     Group::Miscellaneous, "Never fail on fonts: a font that cannot be found does not stop the show"},
    {"emulateAntialias", "Emulate font antialiasin&g?", &PrefsOptions::emulateAntialias,
     Group::Miscellaneous, "Emulate antialias: the antialias attribute of text styles is passed on to the show"},
};
constexpr std::size_t kCheckMarkCount = sizeof kCheckMarks / sizeof kCheckMarks[0];

// A linear search by object name. A name that is not in the table gives 0, the first entry.
std::size_t checkMarkIndex(const char* objectName) {
    for (std::size_t i = 0; i < kCheckMarkCount; ++i) {
        if (qstrcmp(kCheckMarks[i].objectName, objectName) == 0) return i;
    }
    return 0;
}

// A per-user store in the platform's native format, under fixed organisation and application
// names. The widget style and the window geometry share it.
QSettings toolkitSettingsStore() {
    // MUI files an application's settings under its base name.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Kestro", "KESTRO");
}

// The window id as eight zero-padded hex digits, so an id of 0x1f gives
// "window-0000001f/geometry".
QString geometryKey() {
    return QString("window-%1/geometry").arg(kWindowId, 8, 16, QChar('0'));
}

// Room left around the window for the frame a window manager draws (title
// bar above), before the real frame is known.
constexpr QMargins kFrameAllowance(8, 32, 8, 8);

// Rich text: it starts with a tag, so the message box shows it as HTML.
const char kAboutText[] =
    "<p align=\"center\"><b><u>Kestro 1.4</u></b><br>"
    "- AROS version -<br>"
    "Release date: 04.11.2017<br>"
    "Copyright &copy; 2017 The Kestro developers<br><br>"
    "Kestro is a Lumivesta plugin that adds<br>"
    "an import filter for Scala scripts.<br><br>"
    "Questions, ideas and bug reports:<br>"
    "see the Contact page of Kestro:Docs/Kestro.guide</p>";

// Each byte becomes the character with the same code. Bytes 0x80 to 0xff therefore come back
// unchanged through toLatin1 in optionsFromGadgets.
QString latin1(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A label for `buddy`, whose access letter moves the focus there.
QLabel* buddyLabel(const char* text, QWidget* buddy, QWidget* parent) {
    // The buddy's tool tip is copied at this moment, so the buddy must have its tip before the
    // label is made.
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    label->setToolTip(buddy->toolTip());
    return label;
}

}  // namespace

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

void showRequester(QWidget* parent, const QString& text) {
    QMessageBox box(parent);
    box.setWindowTitle("Kestro");
    box.setText(text);
    box.addButton("OK", QMessageBox::AcceptRole);
    box.exec();
}

// Adds the answers in order. The last one gets the reject role and is the escape button, so Escape
// or closing the box picks it. With {"&Save", "&Discard", "&Cancel"}, Escape gives 2.
int askQuestion(QWidget* parent, const QString& text, const QStringList& answers) {
    QMessageBox box(parent);
    box.setWindowTitle("Kestro");
    box.setIcon(QMessageBox::Question);
    box.setText(text);
    QList<QAbstractButton*> buttons;
    for (qsizetype i = 0; i < answers.size(); ++i) {
        bool last = i + 1 == answers.size();
        buttons << box.addButton(answers[i], last ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    }
    if (!buttons.isEmpty()) box.setEscapeButton(buttons.last());
    box.exec();
    qsizetype chosen = buttons.indexOf(box.clickedButton());
    // Anything that is not one of the answer buttons also maps to the last index, so callers only
    // ever see 0 to size-1.
    return chosen < 0 ? static_cast<int>(answers.size()) - 1 : static_cast<int>(chosen);
}

// Converts the decoded logo into an 8-bit indexed QImage with every palette entry forced opaque. A
// failed decode gives a null image, which leaves the logo label empty.
QImage logoImage() {
    ChunkyImage chunky;
    if (!decodeLogo(chunky)) return QImage();
    QImage image(chunky.width, chunky.height, QImage::Format_Indexed8);
    QList<QRgb> colors;
    for (uint32_t color : chunky.colors) colors.append(0xff000000u | color);
    image.setColorTable(colors);
    // Copied row by row because QImage scan lines are padded to 32-bit boundaries, while the
    // decoded pixels are packed width after width.
    for (int y = 0; y < chunky.height; ++y) {
        std::copy_n(chunky.pixels.data() + static_cast<std::size_t>(y) * chunky.width, chunky.width,
                    image.scanLine(y));
    }
    return image;
}

// The style stored by the Save button of the style dialog, or an empty string when none was
// stored.
QString storedWidgetStyle() {
    return toolkitSettingsStore().value("style").toString();
}

// ---------------------------------------------------------------------------
// Building the window
// ---------------------------------------------------------------------------

PrefsWindow::PrefsWindow(const PrefsOptions& options, const PrefsLoad& load, const std::vector<std::string>& sorted,
                         const QString& iniPath, const QString& guidePath, QWidget* parent)
    : QMainWindow(parent), loaded_(options), load_(load), sorted_(sorted), iniPath_(iniPath), guidePath_(guidePath) {
    setWindowTitle("Kestro Preferences");

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->addWidget(buildOptions(), 1);

    auto* notice = new QLabel(central);
    notice->setObjectName("notice");
    notice->setWordWrap(true);
    notice->setTextFormat(Qt::PlainText);
    outer->addWidget(notice);

    auto* buttons = new QHBoxLayout;
    auto addButton = [&](const char* name, const char* text, void (PrefsWindow::*action)()) {
        auto* button = new QPushButton(text, central);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button, 1);
    };
    addButton("savePrefsButton", "&Save prefs", &PrefsWindow::savePrefs);
    addButton("helpButton", "&Help", &PrefsWindow::showHelp);
    addButton("aboutButton", "&About", &PrefsWindow::showAbout);
    addButton("exitButton", "E&xit", &PrefsWindow::quit);
    outer->addLayout(buttons);
    setCentralWidget(central);

    // Menus and keys are built after the central widget exists. showOptions comes after every
    // gadget is built, because it writes into each one.
    buildMenus();
    buildKeys();
    showOptions(options);

    // Connected only after showOptions, so filling the gadgets does not fire the rules. The rules
    // are then applied once by hand.
    connect(checkMarks_[checkMarkIndex("playAnims")], &QCheckBox::toggled, this,
            &PrefsWindow::applyAnimationRule);
    connect(checkMarks_[checkMarkIndex("hidePointer")], &QCheckBox::toggled, this,
            &PrefsWindow::applyPointerRule);
    connect(checkMarks_[checkMarkIndex("showBusyPointer")], &QCheckBox::toggled, this,
            &PrefsWindow::applyPointerRule);
    applyAnimationRule();
    applyPointerRule();
    notice->setText(noticeText());
    notice->setVisible(!notice->text().isEmpty());
    // Recorded after the rules have run, because applyPointerRule may clear a box. For a file with
    // both "Hide pointer=1" and "Show busy pointer=1", busy is shown unticked, and that becomes
    // the baseline, so closing at once asks nothing.
    shownText_ = formatPrefsText(optionsFromGadgets(), sorted_);

    // The focus starts on the first option (showEvent makes it visible).
    checkMarks_.front()->setFocus(Qt::OtherFocusReason);
    resize(sizeHint());
}

// Focus frames are drawn as if the keyboard had been used, from the start:
// showing a window resets that, so it is set again here.
void PrefsWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    setAttribute(Qt::WA_KeyboardFocusChange);
}

// The logo and the five groups in two columns, inside a scroll area that only
// scrolls on a screen too small for them: Emulation and Animation under the
// logo, then Transition fx, Export and Miscellaneous on the right.
QWidget* PrefsWindow::buildOptions() {
    auto* scroll = new QScrollArea;
    scroll->setObjectName("optionsScroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes through the options, not the area; it scrolls to them itself.
    scroll->setFocusPolicy(Qt::NoFocus);
    // virtualGroup holds both columns and is what the scroll area scrolls. setWidgetResizable lets
    // it fill the area when there is room.
    auto* virtualGroup = new QWidget;
    auto* columns = new QHBoxLayout(virtualGroup);
    columns->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    // Sized first so checkGroup can store each box at its table index. Each Group value gets one
    // checkGroup call below, so every slot is filled.
    checkMarks_.assign(kCheckMarkCount, nullptr);

    auto checkGroup = [&](const char* title, Group group) {
        auto* box = new QGroupBox(title, virtualGroup);
        auto* rows = new QVBoxLayout(box);
        for (std::size_t i = 0; i < kCheckMarkCount; ++i) {
            if (kCheckMarks[i].group != group) continue;
            auto* check = new QCheckBox(kCheckMarks[i].label, box);
            check->setObjectName(kCheckMarks[i].objectName);
            check->setToolTip(kCheckMarks[i].tip);
            rows->addWidget(check);
            checkMarks_[i] = check;
        }
        return box;
    };

    auto* logoFrame = new QFrame(virtualGroup);
    logoFrame->setObjectName("logoFrame");
    logoFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* logoColumn = new QVBoxLayout(logoFrame);
    logoColumn->addStretch(1);
    auto* logo = new QLabel(logoFrame);
    logo->setObjectName("logo");
    logo->setAlignment(Qt::AlignCenter);
    logo->setPixmap(QPixmap::fromImage(logoImage()));
    logoColumn->addWidget(logo);
    logoColumn->addStretch(1);

    // Stretch 1 gives the logo frame the spare height of the left column. The two stretches inside
    // it keep the picture centred vertically.
    left->addWidget(logoFrame, 1);
    left->addWidget(checkGroup("Emulation options", Group::Emulation));
    left->addSpacing(10);
    left->addWidget(checkGroup("Animation options", Group::Animation));
    right->addWidget(buildTransitionGroup(virtualGroup));
    right->addSpacing(10);
    right->addWidget(buildExportGroup(virtualGroup));
    right->addWidget(checkGroup("Miscellaneous options", Group::Miscellaneous));
    right->addStretch(1);

    scroll->setWidget(virtualGroup);
    return scroll;
}

// Places two speed cycles and two transition pop-ups in a grid, each gadget in column 0 with its
// label in column 1. A cycle's index is the speed value itself, 0 slow to 2 fast, which
// optionsFromGadgets reads back directly.
QWidget* PrefsWindow::buildTransitionGroup(QWidget* parent) {
    auto* fx = new QGroupBox("Transition fx options", parent);
    auto* grid = new QGridLayout(fx);
    auto speedCycle = [&](const char* name, const char* tip) {
        auto* cycle = new QComboBox(fx);
        cycle->setObjectName(name);
        cycle->addItems({"Slow", "Normal", "Fast"});
        cycle->setToolTip(tip);
        return cycle;
    };
    auto transitionList = [&](const char* name, const char* tip) {
        // Every pop-up gets the same sorted list. Its positions are what the two
        // default-transition fields hold while the editor runs.
        auto* popup = new TransitionPopup(sorted_, fx);
        popup->setObjectName(name);
        popup->setToolTip(tip);
        return popup;
    };
    bgPicSpeed_ = speedCycle("bgPicFxSpeed", "BGPic FX speed: how fast page backgrounds appear (0 slow, 1 normal, 2 fast)");
    bgPicFx_ = transitionList("defaultBgPicFx", "Default BGPic FX: the transition of a background whose script names no wipe");
    objectSpeed_ = speedCycle("objectFxSpeed", "Object FX speed: how fast text, brushes and other objects appear (0 slow, 1 normal, 2 fast)");
    objectFx_ = transitionList("defaultObjectFx", "Default object FX: the transition of an object whose script names no wipe");
    grid->addWidget(bgPicSpeed_, 0, 0);
    grid->addWidget(buddyLabel("P&icture transition speed", bgPicSpeed_, fx), 0, 1);
    grid->addWidget(bgPicFx_, 1, 0);
    grid->addWidget(buddyLabel("Default pic&ture transition", bgPicFx_, fx), 1, 1);
    // Spacers in row 2 put a fixed gap between the background pair and the object pair.
    grid->addItem(new QSpacerItem(5, 5, QSizePolicy::Fixed, QSizePolicy::Fixed), 2, 0);
    grid->addItem(new QSpacerItem(5, 5, QSizePolicy::Fixed, QSizePolicy::Fixed), 2, 1);
    grid->addWidget(objectSpeed_, 3, 0);
    grid->addWidget(buddyLabel("&Object transition speed", objectSpeed_, fx), 3, 1);
    grid->addWidget(objectFx_, 4, 0);
    grid->addWidget(buddyLabel("Default ob&ject transition", objectFx_, fx), 4, 1);
    grid->setColumnStretch(1, 1);
    return fx;
}

// Builds the save path field and a button that opens the file requester. The field is limited to
// kSavePathMax characters, and writePrefs rejects characters above 0xff, so the limit also bounds
// the Latin-1 bytes.
QWidget* PrefsWindow::buildExportGroup(QWidget* parent) {
    auto* exportBox = new QGroupBox("Export options", parent);
    auto* row = new QHBoxLayout(exportBox);
    savePath_ = new QLineEdit(exportBox);
    savePath_->setObjectName("saveScript");
    savePath_->setMaxLength(static_cast<int>(kSavePathMax));
    savePath_->setToolTip("Save script: a copy of every converted script is saved to this path; empty for none");
    row->addWidget(buddyLabel("Sa&ve script to", savePath_, exportBox));
    row->addWidget(savePath_, 1);
    savePathButton_ = new QToolButton(exportBox);
    savePathButton_->setObjectName("saveScriptButton");
    savePathButton_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    savePathButton_->setToolTip("Choose the path in a file requester");
    connect(savePathButton_, &QToolButton::clicked, this, &PrefsWindow::openFileRequester);
    row->addWidget(savePathButton_);
    return exportBox;
}

// Builds the Project and Prefs menus. Each entry is also pushed into keyActions_ so that sleep can
// switch off its shortcuts while the help viewer runs.
void PrefsWindow::buildMenus() {
    auto item = [this](QMenu* menu, const char* name, const char* text, QList<QKeySequence> keys, auto action) {
        QAction* entry = menu->addAction(text);
        entry->setObjectName(name);
        entry->setShortcuts(keys);
        connect(entry, &QAction::triggered, this, action);
        keyActions_.push_back(entry);
    };
    QMenu* project = menuBar()->addMenu("&Project");
    item(project, "saveAction", "&Save prefs", {Qt::CTRL | Qt::Key_S}, [this] { savePrefs(); });
    project->addSeparator();
    item(project, "helpAction", "&Help", {Qt::CTRL | Qt::Key_H, Qt::Key_F1}, [this] { showHelp(); });
    project->addSeparator();
    item(project, "aboutAction", "&About", {Qt::CTRL | Qt::Key_A}, [this] { showAbout(); });
    item(project, "aboutToolkitAction", "About &MUI", {Qt::CTRL | Qt::Key_M}, [this] { QMessageBox::aboutQt(this); });
    project->addSeparator();
    item(project, "exitAction", "E&xit", {Qt::CTRL | Qt::Key_E, Qt::CTRL | Qt::Key_Q, Qt::Key_Escape},
         [this] { quit(); });

    QMenu* prefs = menuBar()->addMenu("P&refs");
    item(prefs, "toolkitSettingsAction", "&MUI...", {Qt::CTRL | Qt::Key_X}, [this] { openToolkitSettings(); });
}

// Keys of the window that no menu item shows: Return saves (or presses the
// focused button), F10 opens the menu bar.
void PrefsWindow::buildKeys() {
    auto key = [this](const char* name, QList<QKeySequence> keys, auto action) {
        auto* entry = new QAction(this);
        entry->setObjectName(name);
        entry->setShortcuts(keys);
        connect(entry, &QAction::triggered, this, action);
        addAction(entry);
        keyActions_.push_back(entry);
    };
    // Return and the keypad's Enter both go through pressFocusedButtonOrSave.
    key("returnAction", {Qt::Key_Return, Qt::Key_Enter}, [this] { pressFocusedButtonOrSave(); });
    // Makes the first menu active, which opens the menu bar for keyboard use. value(0) gives null
    // when there is no menu.
    key("menuBarAction", {Qt::Key_F10}, [this] { menuBar()->setActiveAction(menuBar()->actions().value(0)); });
}

// Where the window's own values differ from what the user might take for
// granted: the file that is missing or cannot be read, and the options that
// show the plug-in's value because the file does not name them.
QString PrefsWindow::noticeText() const {
    QStringList lines;
    if (load_.state == PrefsFileState::Missing) {
        lines << "There is no kestro.ini yet: the window shows what the converter uses without one.";
    } else if (load_.state == PrefsFileState::Unreadable) {
        lines << QString("kestro.ini cannot be read (%1): the window shows what the converter uses without it, "
                         "and Save asks before replacing the file.")
                     .arg(QString::fromLocal8Bit(load_.error.c_str()));
    }
    QStringList off;
    // For each key in kKeysOffWithoutFile whose bit in namedKeys is clear, this finds the check
    // mark editing the same field and collects its label without the ampersand. If the file names
    // neither key, the line lists "Show busy pointer when working?" and "Emulate pause
    // accurately?" and ends in "are off.".
    for (const char* name : kKeysOffWithoutFile) {
        for (int key = 0; key < kNumericKeyCount; ++key) {
            if (qstrcmp(kNumericKeys[key].name, name) != 0 || (load_.namedKeys & (1u << key))) continue;
            for (const CheckMark& mark : kCheckMarks) {
                if (mark.field == kNumericKeys[key].field) off << "\"" + QString(mark.label).remove('&') + "\"";
            }
        }
    }
    if (!off.isEmpty()) {
        lines << "Not named in kestro.ini, so the converter's own default holds, as shown: " + off.join(" and ") +
                     (off.size() > 1 ? " are off." : " is off.");
    }
    return lines.join("\n");
}

// Puts a record into the gadgets; the rules are not applied here.
void PrefsWindow::showOptions(const PrefsOptions& options) {
    for (std::size_t i = 0; i < kCheckMarkCount; ++i) {
        checkMarks_[i]->setChecked(options.*kCheckMarks[i].field != 0);
    }
    // Clamping keeps a speed outside 0 to 2 showable, so a stored 5 shows as Fast.
    bgPicSpeed_->setCurrentIndex(std::clamp(options.bgPicFxSpeed, 0, 2));
    objectSpeed_->setCurrentIndex(std::clamp(options.objectFxSpeed, 0, 2));
    bgPicFx_->setActiveEntry(options.defaultBgPicFx);
    objectFx_->setActiveEntry(options.defaultObjectFx);
    // The file is 8-bit text: every byte is one character, both ways.
    savePath_->setText(latin1(options.saveScript));
}

// Starts from loaded_, so otherLines and any field without a gadget carry over unchanged; every
// gadget then overwrites its own field.
PrefsOptions PrefsWindow::optionsFromGadgets() const {
    PrefsOptions options = loaded_;
    for (std::size_t i = 0; i < kCheckMarkCount; ++i) {
        options.*kCheckMarks[i].field = checkMarks_[i]->isChecked() ? 1 : 0;
    }
    options.bgPicFxSpeed = bgPicSpeed_->currentIndex();
    options.objectFxSpeed = objectSpeed_->currentIndex();
    options.defaultBgPicFx = bgPicFx_->activeEntry();
    options.defaultObjectFx = objectFx_->activeEntry();
    // toLatin1 turns characters above 0xff into '?'. writePrefs rejects such characters before it
    // saves this value.
    options.saveScript = savePath_->text().toLatin1().toStdString();
    return options;
}

// Compares formatted file text rather than fields. A change followed by its undo therefore counts
// as no change.
bool PrefsWindow::hasUnsavedChanges() const {
    return formatPrefsText(optionsFromGadgets(), sorted_) != shownText_;
}

// Uses the stored geometry only when it restores and, with the frame allowance added, fits inside
// the screen's free area. Otherwise it sizes the window to show the options without scrolling,
// capped by the screen, and centres it.
void PrefsWindow::placeOnScreen() {
    QScreen* screen = this->screen();
    if (!screen) return;
    QRect area = screen->availableGeometry();
    QByteArray place = toolkitSettingsStore().value(geometryKey()).toByteArray();
    if (!place.isEmpty() && restoreGeometry(place) && area.contains(geometry().marginsAdded(kFrameAllowance))) return;

    // Everything without scrolling where the screen has the room.
    auto* scroll = findChild<QScrollArea*>("optionsScroll");
    QSize wanted = sizeHint();
    QSize content = scroll->widget()->sizeHint();
    QSize shown = scroll->sizeHint();
    // Adds whatever the scroll area would hide: if the content wants 600 pixels of height and the
    // area offers 450, the window grows by 150.
    wanted += QSize(std::max(0, content.width() - shown.width()), std::max(0, content.height() - shown.height()));
    QSize size = wanted.boundedTo(area.marginsRemoved(kFrameAllowance).size());
    resize(size);
    QSize outside = size.grownBy(kFrameAllowance);
    // Centres the window together with its allowed frame, so the title bar stays on screen.
    move(area.left() + (area.width() - outside.width()) / 2, area.top() + (area.height() - outside.height()) / 2);
}

// ---------------------------------------------------------------------------
// Rules
// ---------------------------------------------------------------------------

void PrefsWindow::applyAnimationRule() {
    // Playing from disk only matters when animations play, so that box is greyed while Play
    // animations is off. Its tick is kept.
    checkMarks_[checkMarkIndex("playAnimsFromDisk")]->setEnabled(
        checkMarks_[checkMarkIndex("playAnims")]->isChecked());
}

// Hide pointer and busy pointer exclude each other: a tick in one clears and greys the other. Hide
// is tested first, so when both come ticked, hide wins.
void PrefsWindow::applyPointerRule() {
    QCheckBox* hide = checkMarks_[checkMarkIndex("hidePointer")];
    QCheckBox* busy = checkMarks_[checkMarkIndex("showBusyPointer")];
    if (hide->isChecked()) {
        busy->setChecked(false);
        busy->setEnabled(false);
        hide->setEnabled(true);
    } else if (busy->isChecked()) {
        hide->setChecked(false);
        hide->setEnabled(false);
        busy->setEnabled(true);
    } else {
        hide->setEnabled(true);
        busy->setEnabled(true);
    }
}

// ---------------------------------------------------------------------------
// Saving and quitting
// ---------------------------------------------------------------------------

void PrefsWindow::request(const QString& text) {
    if (requester_) requester_(this, text);
}

int PrefsWindow::ask(const QString& text, const QStringList& answers) {
    return question_ ? question_(this, text, answers) : static_cast<int>(answers.size()) - 1;
}

// Checks the path, asks before replacing a file it could not read or one that
// is read-only, and writes. Returns false, having said why, when nothing was
// written.
bool PrefsWindow::writePrefs() {
    QString outside;
    // Characters above 0xff cannot be Latin-1, and each one is listed only once. Typing "ü€€"
    // lists just "€", because ü is Latin-1.
    for (QChar c : savePath_->text()) {
        if (c.unicode() > 0xff && !outside.contains(c)) outside += c;
    }
    if (!outside.isEmpty()) {
        request("The path of \"Save script to\" holds characters that kestro.ini cannot store "
                "(it is Latin-1 text): " + outside);
        return false;
    }
    PrefsOptions options = optionsFromGadgets();
    std::string problem = savePathProblem(options.saveScript);
    if (!problem.empty()) {
        request(latin1(problem));
        return false;
    }

    // The ini path as the system's bytes, for the file functions.
    std::string file = QFile::encodeName(iniPath_).toStdString();
    const QStringList replace = {"&Replace", "&Cancel"};
    // Only a file that exists but could not be read is asked about; a missing one is simply
    // created. Any answer but Replace (index 0), including Escape, stops the save.
    if (load_.state == PrefsFileState::Unreadable &&
        ask(QString("%1 exists but cannot be read (%2), so the window does not show what it holds. "
                    "Replace it with these options? Lines of it that the window has no gadget for, "
                    "such as font search paths, would be lost.")
                .arg(iniPath_, QString::fromLocal8Bit(load_.error.c_str())),
            replace) != 0) {
        return false;
    }
    // Resolved through symbolic links, so the question names the file that would really be
    // replaced.
    SaveTarget target = saveTargetOf(file);
    if (target.readOnly &&
        ask(QString("%1 is read-only. Replace it all the same? It stays read-only.").arg(QFile::decodeName(target.path.c_str())),
            replace) != 0) {
        return false;
    }
    std::string error;
    if (!savePrefsOptions(options, sorted_, file, error)) {
        // Quitting now would lose the user's changes without a word.
        request(QString("Cannot save the preferences to\n%1\n(%2)").arg(iniPath_, QString::fromLocal8Bit(error.c_str())));
        return false;
    }
    // From here the file counts as read, so a second save does not ask again. The new baseline
    // makes the window unchanged.
    load_.state = PrefsFileState::Read;
    shownText_ = formatPrefsText(options, sorted_);
    return true;
}

void PrefsWindow::savePrefs() {
    // A save that succeeds quits. A failed or refused write keeps the window open with its
    // changes.
    if (asleep_ || !writePrefs()) return;
    quit();
}

void PrefsWindow::quit() {
    close();
}

// Every way of quitting ends here: the window's close button as well as Exit, Escape and a
// successful save.
void PrefsWindow::closeEvent(QCloseEvent* event) {
    if (asleep_) {
        event->ignore();
        return;
    }
    // The requester is not modal, so the window could otherwise close under it.
    if (fileRequester_ && fileRequester_->isVisible()) {
        event->ignore();
        request("Cannot quit now, ASL pop ups are still open!");
        return;
    }
    if (hasUnsavedChanges()) {
        int answer = ask("The options have been changed. Save them before quitting?",
                         {"&Save", "&Discard", "&Cancel"});
        // Cancel (2) or a failed save keeps the window open; Discard (1) closes without writing.
        // Escape gives 2 through ask.
        if (answer == 2 || (answer == 0 && !writePrefs())) {
            event->ignore();
            return;
        }
    }
    // The geometry is stored only when the close goes through.
    if (toolkitSettings_) toolkitSettings_->close();
    if (guideWindow_) guideWindow_->close();
    toolkitSettingsStore().setValue(geometryKey(), saveGeometry());
    event->accept();
}

// Return works the focused push button, as Space does; anywhere else it saves.
void PrefsWindow::pressFocusedButtonOrSave() {
    // Takes the application's focus widget, which may belong to another window.
    QWidget* focus = QApplication::focusWidget();
    auto* button = qobject_cast<QAbstractButton*>(focus);
    // Check boxes are left out so that Return on one saves instead of toggling it. isAncestorOf
    // limits the press to buttons inside this window.
    if (button && !qobject_cast<QCheckBox*>(button) && isAncestorOf(button)) {
        button->click();
        return;
    }
    savePrefs();
}

// ---------------------------------------------------------------------------
// Help, about and the toolkit's settings
// ---------------------------------------------------------------------------

void PrefsWindow::showHelp() {
    // Splits KESTRO_HELP_VIEWER the way a shell splits a command line, takes its first word as the
    // program and appends the guide's path. "xterm -e less" runs xterm with -e, less and the
    // guide. The window sleeps until the viewer ends.
    if (asleep_) return;
    sleep();

    QStringList command = QProcess::splitCommand(qEnvironmentVariable("KESTRO_HELP_VIEWER"));
    if (command.isEmpty()) command << "xdg-open";
    QString program = command.takeFirst();
    command << guidePath_;

    auto* viewer = new QProcess(this);
    viewer->setObjectName("Lumivesta GUI subtask");
    helpViewer_ = viewer;
    viewer->setProcessChannelMode(QProcess::ForwardedChannels);
    viewer->setStandardInputFile(QProcess::nullDevice());
    // The end of the viewer reaches the window as a posted event, never as a
    // direct call, so the hand-over would be just as safe from another thread.
    connect(viewer, &QProcess::finished, this, [this, viewer, program](int code, QProcess::ExitStatus status) {
        viewer->deleteLater();
        QMetaObject::invokeMethod(this, [this, program, code, status] {
            wake();
            if (status != QProcess::NormalExit || code != 0) {
                showGuideWindow(QString("The help viewer \"%1\" failed, so here is the guide as text.").arg(program));
            }
        }, Qt::QueuedConnection);
    });
    // Only FailedToStart is handled here, because in that case finished is never emitted. Other
    // errors, such as a crash, are followed by finished, which wakes the window.
    connect(viewer, &QProcess::errorOccurred, this, [this, viewer, program](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        viewer->deleteLater();
        QMetaObject::invokeMethod(this, [this, program] {
            wake();
            showGuideWindow(QString("Cannot start the help viewer \"%1\", so here is the guide as text.").arg(program));
        }, Qt::QueuedConnection);
    });
    viewer->start(program, command);
}

// The guide's text in a window of the editor's own, for when no viewer works.
void PrefsWindow::showGuideWindow(const QString& why) {
    QFile file(guidePath_);
    if (!file.open(QIODevice::ReadOnly)) {
        request(QString("The help viewer did not work, and the guide %1 cannot be read.").arg(guidePath_));
        return;
    }
    QByteArray guide = file.readAll();
    // Built once and reused; later calls only replace the note and the text.
    if (!guideWindow_) {
        auto* window = new QDialog(this);
        window->setObjectName("guideWindow");
        window->setWindowTitle("Kestro help");
        auto* column = new QVBoxLayout(window);
        auto* note = new QLabel(window);
        note->setObjectName("guideNote");
        note->setWordWrap(true);
        column->addWidget(note);
        auto* text = new QPlainTextEdit(window);
        text->setObjectName("guideText");
        text->setReadOnly(true);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        column->addWidget(text, 1);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
        connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
        column->addWidget(buttons);
        QFontMetrics metrics(text->font());
        // Starts at about 84 columns by 40 lines of the fixed font, capped to nine tenths of the
        // screen's free area.
        QSize size(metrics.horizontalAdvance(QString(84, 'x')), metrics.lineSpacing() * 40);
        if (QScreen* screen = this->screen()) size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
        window->resize(size);
        guideWindow_ = window;
    }
    guideWindow_->findChild<QLabel*>("guideNote")->setText(why);
    guideWindow_->findChild<QPlainTextEdit*>("guideText")
        ->setPlainText(latin1(guidePlainText(std::string(guide.constData(), static_cast<std::size_t>(guide.size())))));
    guideWindow_->show();
    guideWindow_->raise();
    guideWindow_->activateWindow();
}

// Disables the gadgets, the menu bar and every key action. The window's close button is not
// covered by this, so closeEvent checks asleep_ itself.
void PrefsWindow::sleep() {
    asleep_ = true;
    centralWidget()->setEnabled(false);
    menuBar()->setEnabled(false);
    for (QAction* action : keyActions_) action->setEnabled(false);
    setCursor(Qt::BusyCursor);
}

// Enabling the central widget enables every child again, including boxes the rules had greyed, so
// both rules run again.
void PrefsWindow::wake() {
    if (!asleep_) return;
    asleep_ = false;
    unsetCursor();
    centralWidget()->setEnabled(true);
    menuBar()->setEnabled(true);
    for (QAction* action : keyActions_) action->setEnabled(true);
    applyAnimationRule();
    applyPointerRule();
}

void PrefsWindow::showAbout() {
    request(kAboutText);
}

// Creates the requester on first use and keeps it for later calls.
void PrefsWindow::openFileRequester() {
    if (!fileRequester_) {
        auto* requester = new QFileDialog(this, "Save script to");
        requester->setObjectName("saveScriptRequester");
        requester->setAcceptMode(QFileDialog::AcceptSave);
        requester->setFileMode(QFileDialog::AnyFile);
        // The path is only where later copies go: nothing is overwritten now.
        requester->setOption(QFileDialog::DontConfirmOverwrite);
        requester->setOption(QFileDialog::DontUseNativeDialog);
        // The field holds the name's bytes as the system spells them, so the
        // plug-in saves to the very file chosen.
        connect(requester, &QFileDialog::fileSelected, this, [this](const QString& file) {
            QByteArray bytes = QFile::encodeName(file);
            // The limit counts the encoded bytes, since the field holds one character per byte.
            if (bytes.size() > static_cast<qsizetype>(kSavePathMax)) {
                request(QString("The path is longer than the %1 characters kestro.ini keeps for it:\n%2")
                            .arg(kSavePathMax).arg(file));
                return;
            }
            savePath_->setText(QString::fromLatin1(bytes));
        });
        fileRequester_ = requester;
    }
    // Turns the field's byte-per-character form back into the system's name before preselecting
    // it.
    if (!savePath_->text().isEmpty()) fileRequester_->selectFile(QFile::decodeName(savePath_->text().toLatin1()));
    // Not modal: like the pop-up requester it stands for, the window stays usable.
    fileRequester_->setModal(false);
    fileRequester_->show();
    fileRequester_->raise();
}

// Save applies the chosen style and stores it for storedWidgetStyle, Use applies it for this run
// only, and Cancel changes nothing.
void PrefsWindow::openToolkitSettings() {
    if (!toolkitSettings_) {
        auto* dialog = new QDialog(this);
        dialog->setObjectName("toolkitSettings");
        dialog->setWindowTitle("MUI settings for Kestro");
        auto* form = new QFormLayout(dialog);
        auto* styles = new QComboBox(dialog);
        styles->setObjectName("widgetStyle");
        styles->addItems(QStyleFactory::keys());
        form->addRow("Widget &style", styles);
        auto* buttons = new QDialogButtonBox(dialog);
        QPushButton* save = buttons->addButton("&Save", QDialogButtonBox::AcceptRole);
        QPushButton* use = buttons->addButton("&Use", QDialogButtonBox::ApplyRole);
        QPushButton* cancel = buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
        save->setObjectName("saveStyle");
        use->setObjectName("useStyle");
        form->addRow(buttons);
        connect(save, &QPushButton::clicked, dialog, [dialog, styles] {
            QApplication::setStyle(styles->currentText());
            toolkitSettingsStore().setValue("style", styles->currentText());
            dialog->close();
        });
        connect(use, &QPushButton::clicked, dialog, [dialog, styles] {
            QApplication::setStyle(styles->currentText());
            dialog->close();
        });
        connect(cancel, &QPushButton::clicked, dialog, &QDialog::close);
        toolkitSettings_ = dialog;
    }
    auto* styles = toolkitSettings_->findChild<QComboBox*>("widgetStyle");
    // Preselects the style in use. MatchFixedString compares without regard to case, so a style
    // name reported in lower case still matches its key.
    int current = styles->findText(QApplication::style()->name(), Qt::MatchFixedString);
    if (current >= 0) styles->setCurrentIndex(current);
    toolkitSettings_->show();
    toolkitSettings_->raise();
}

}  // namespace kestro::prefs
