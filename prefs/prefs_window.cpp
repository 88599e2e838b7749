#include "prefs/prefs_window.h"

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
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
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

enum class Group { Emulation, Animation, Miscellaneous };

// One check mark of the window: the option it edits and where it sits.
struct CheckMark {
    const char* objectName;
    const char* label;
    int32_t PrefsOptions::*field;
    Group group;
};

// In the order the window shows them, group by group.
const CheckMark kCheckMarks[] = {
    {"loopScript", "Loop script?", &PrefsOptions::loopScript, Group::Emulation},
    {"emulatePauseEnd", "Emulate pause commands at the page end?", &PrefsOptions::emulatePauseEnd,
     Group::Emulation},
    {"emulatePausePage", "Emulate pause commands during page?", &PrefsOptions::emulatePausePage,
     Group::Emulation},
    {"accuratePause", "Emulate pause accurately?", &PrefsOptions::accuratePause, Group::Emulation},
    {"playAnims", "Play animations?", &PrefsOptions::playAnims, Group::Animation},
    {"playAnimsFromDisk", "Play animations from disk?", &PrefsOptions::playAnimsFromDisk,
     Group::Animation},
    {"enableEscapeQuit", "Enable quit with ESC?", &PrefsOptions::enableEscapeQuit,
     Group::Miscellaneous},
    {"showBusyPointer", "Show busy pointer when working?", &PrefsOptions::showBusyPointer,
     Group::Miscellaneous},
    {"hidePointer", "Hide pointer all the time?", &PrefsOptions::hidePointer, Group::Miscellaneous},
    {"tryRelativePath", "Allow relative paths?", &PrefsOptions::tryRelativePath, Group::Miscellaneous},
    {"replaceIntelliFonts", "Substitute Intellifonts?", &PrefsOptions::replaceIntelliFonts,
     Group::Miscellaneous},
    {"neverFailOnFonts", "Never fail because of missing fonts?", &PrefsOptions::neverFailOnFonts,
     Group::Miscellaneous},
    {"emulateAntialias", "Emulate font antialiasing?", &PrefsOptions::emulateAntialias,
     Group::Miscellaneous},
};
constexpr std::size_t kCheckMarkCount = sizeof kCheckMarks / sizeof kCheckMarks[0];

std::size_t checkMarkIndex(const char* objectName) {
    for (std::size_t i = 0; i < kCheckMarkCount; ++i) {
        if (qstrcmp(kCheckMarks[i].objectName, objectName) == 0) return i;
    }
    return 0;
}

QSettings toolkitSettingsStore() {
    // MUI files an application's settings under its base name.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Kestro", "KESTRO");
}

QString geometryKey() {
    return QString("window-%1/geometry").arg(kWindowId, 8, 16, QChar('0'));
}

const char kAboutText[] =
    "<p align=\"center\"><b><u>Kestro 1.4</u></b><br>"
    "- AROS version -<br>"
    "Release date: 04.11.2017<br>"
    "Copyright &copy; 2017 The Kestro developers<br><br>"
    "Kestro is a Lumivesta plugin that adds<br>"
    "an import filter for Scala scripts.<br><br>"
    "Questions, ideas and bug reports:<br>"
    "see the Contact page of Kestro:Docs/Kestro.guide</p>";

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

QImage logoImage() {
    ChunkyImage chunky;
    if (!decodeLogo(chunky)) return QImage();
    QImage image(chunky.width, chunky.height, QImage::Format_Indexed8);
    QList<QRgb> colors;
    for (uint32_t color : chunky.colors) colors.append(0xff000000u | color);
    image.setColorTable(colors);
    for (int y = 0; y < chunky.height; ++y) {
        std::copy_n(chunky.pixels.data() + static_cast<std::size_t>(y) * chunky.width, chunky.width,
                    image.scanLine(y));
    }
    return image;
}

QString storedWidgetStyle() {
    return toolkitSettingsStore().value("style").toString();
}

// ---------------------------------------------------------------------------
// Transition pop-up
// ---------------------------------------------------------------------------

TransitionPopup::TransitionPopup(const std::vector<std::string>& names, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    label_ = new QLabel(this);
    label_->setObjectName("popupText");
    label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label_->setMargin(2);
    int widest = 0;
    for (const std::string& name : names) {
        widest = std::max(widest, label_->fontMetrics().horizontalAdvance(QString::fromStdString(name)));
    }
    label_->setMinimumWidth(widest + 12);
    layout->addWidget(label_, 1);

    button_ = new QToolButton(this);
    button_->setObjectName("popupButton");
    button_->setArrowType(Qt::DownArrow);
    layout->addWidget(button_);

    list_ = new QListWidget(this);
    list_->setObjectName("popupList");
    list_->setWindowFlags(Qt::Popup);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const std::string& name : names) list_->addItem(QString::fromStdString(name));
    list_->installEventFilter(this);

    connect(button_, &QToolButton::clicked, this, &TransitionPopup::openPopup);
    connect(list_, &QListWidget::itemDoubleClicked, list_, &QWidget::hide);
}

// Through the view's own setCurrentIndex: it also tells the view that "no
// entry" is meant, so taking the focus does not make the first entry active.
static void setCurrentEntry(QListWidget* list, int position) {
    if (position < 0 || position >= list->count()) {
        list->setCurrentIndex(QModelIndex());
        list->clearSelection();
    } else {
        list->setCurrentIndex(list->model()->index(position, 0));
    }
}

void TransitionPopup::setActiveEntry(int position) {
    setCurrentEntry(list_, position);
    if (position >= 0 && position < list_->count()) label_->setText(list_->item(position)->text());
}

int TransitionPopup::activeEntry() const {
    return list_->currentRow();
}

QString TransitionPopup::text() const {
    return label_->text();
}

void TransitionPopup::setText(const QString& text) {
    label_->setText(text);
}

bool TransitionPopup::isPopupOpen() const {
    return list_->isVisible();
}

void TransitionPopup::openPopup() {
    int match = -1;
    for (int i = 0; i < list_->count(); ++i) {
        if (list_->item(i)->text().compare(label_->text(), Qt::CaseInsensitive) == 0) {
            match = i;
            break;
        }
    }
    setCurrentEntry(list_, match);
    cancelled_ = false;

    int rowHeight = std::max(list_->sizeHintForRow(0), 1);
    int width = std::max(this->width(), list_->sizeHintForColumn(0) +
                                            list_->verticalScrollBar()->sizeHint().width() +
                                            2 * list_->frameWidth() + 8);
    list_->resize(width, rowHeight * 12 + 2 * list_->frameWidth());
    list_->move(mapToGlobal(QPoint(0, height())));
    list_->show();
    list_->setFocus(Qt::PopupFocusReason);
    if (match >= 0) list_->scrollToItem(list_->item(match), QAbstractItemView::PositionAtCenter);
}

bool TransitionPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_) {
        if (event->type() == QEvent::KeyPress) {
            int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape) {
                cancelled_ = true;
                list_->hide();
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                list_->hide();
                return true;
            }
        } else if (event->type() == QEvent::Hide) {
            // However it was closed (double-click, Return, a click outside),
            // the active entry becomes the text; only Escape keeps the old one.
            if (!cancelled_ && list_->currentItem()) label_->setText(list_->currentItem()->text());
            cancelled_ = false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

PrefsWindow::PrefsWindow(const PrefsOptions& options, const std::vector<std::string>& sorted,
                         const QString& iniPath, const QString& guidePath, QWidget* parent)
    : QMainWindow(parent), loaded_(options), sorted_(sorted), iniPath_(iniPath), guidePath_(guidePath) {
    setWindowTitle("Kestro Preferences");

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    auto* top = new QHBoxLayout;
    outer->addLayout(top, 1);

    auto* logoFrame = new QFrame(central);
    logoFrame->setObjectName("logoFrame");
    logoFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* logoColumn = new QVBoxLayout(logoFrame);
    logoColumn->addStretch(1);
    auto* logo = new QLabel(logoFrame);
    logo->setObjectName("logo");
    logo->setPixmap(QPixmap::fromImage(logoImage()));
    logoColumn->addWidget(logo);
    logoColumn->addStretch(1);
    top->addWidget(logoFrame);

    auto* scroll = new QScrollArea(central);
    scroll->setObjectName("optionsScroll");
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* virtualGroup = new QWidget;
    auto* virtualColumn = new QVBoxLayout(virtualGroup);
    virtualColumn->addStretch(1);
    virtualColumn->addWidget(buildOptionsColumn());
    virtualColumn->addStretch(1);
    scroll->setWidget(virtualGroup);
    top->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    auto addButton = [&](const char* name, const char* text, void (PrefsWindow::*action)()) {
        auto* button = new QPushButton(text, central);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button, 1);
    };
    addButton("savePrefsButton", "Save prefs", &PrefsWindow::savePrefs);
    addButton("helpButton", "Help", &PrefsWindow::showHelp);
    addButton("aboutButton", "About", &PrefsWindow::showAbout);
    addButton("exitButton", "Exit", &PrefsWindow::quit);
    outer->addLayout(buttons);
    setCentralWidget(central);

    buildMenus();
    showOptions(options);

    connect(checkMarks_[checkMarkIndex("playAnims")], &QCheckBox::toggled, this,
            &PrefsWindow::applyAnimationRule);
    connect(checkMarks_[checkMarkIndex("hidePointer")], &QCheckBox::toggled, this,
            &PrefsWindow::applyPointerRule);
    connect(checkMarks_[checkMarkIndex("showBusyPointer")], &QCheckBox::toggled, this,
            &PrefsWindow::applyPointerRule);
    applyAnimationRule();
    applyPointerRule();

    // Wide enough for the options without a sideways scroll bar, and tall
    // enough for all of them when the screen has the room.
    int frame = 2 * scroll->frameWidth();
    QSize column = virtualGroup->sizeHint();
    scroll->setMinimumWidth(column.width() + scroll->verticalScrollBar()->sizeHint().width() + frame);
    QSize size = sizeHint();
    size.rheight() += std::max(0, column.height() + frame - scroll->sizeHint().height());
    if (QScreen* screen = this->screen()) {
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    }
    resize(size);
}

QWidget* PrefsWindow::buildOptionsColumn() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    checkMarks_.assign(kCheckMarkCount, nullptr);

    auto checkGroup = [&](const char* title, Group group) {
        auto* box = new QGroupBox(title, column);
        auto* rows = new QVBoxLayout(box);
        for (std::size_t i = 0; i < kCheckMarkCount; ++i) {
            if (kCheckMarks[i].group != group) continue;
            auto* check = new QCheckBox(kCheckMarks[i].label, box);
            check->setObjectName(kCheckMarks[i].objectName);
            rows->addWidget(check);
            checkMarks_[i] = check;
        }
        layout->addWidget(box);
    };
    auto speedCycle = [&](const char* name, QWidget* owner) {
        auto* cycle = new QComboBox(owner);
        cycle->setObjectName(name);
        cycle->addItems({"Slow", "Normal", "Fast"});
        return cycle;
    };

    checkGroup("Emulation options", Group::Emulation);
    layout->addSpacing(10);
    checkGroup("Animation options", Group::Animation);
    layout->addSpacing(10);

    auto* fx = new QGroupBox("Transition fx options", column);
    auto* grid = new QGridLayout(fx);
    bgPicSpeed_ = speedCycle("bgPicFxSpeed", fx);
    bgPicFx_ = new TransitionPopup(sorted_, fx);
    bgPicFx_->setObjectName("defaultBgPicFx");
    objectSpeed_ = speedCycle("objectFxSpeed", fx);
    objectFx_ = new TransitionPopup(sorted_, fx);
    objectFx_->setObjectName("defaultObjectFx");
    grid->addWidget(bgPicSpeed_, 0, 0);
    grid->addWidget(new QLabel("Picture transition speed", fx), 0, 1);
    grid->addWidget(bgPicFx_, 1, 0);
    grid->addWidget(new QLabel("Default picture transition", fx), 1, 1);
    grid->addItem(new QSpacerItem(5, 5, QSizePolicy::Fixed, QSizePolicy::Fixed), 2, 0);
    grid->addItem(new QSpacerItem(5, 5, QSizePolicy::Fixed, QSizePolicy::Fixed), 2, 1);
    grid->addWidget(objectSpeed_, 3, 0);
    grid->addWidget(new QLabel("Object transition speed", fx), 3, 1);
    grid->addWidget(objectFx_, 4, 0);
    grid->addWidget(new QLabel("Default object transition", fx), 4, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(fx);
    layout->addSpacing(10);

    auto* exportBox = new QGroupBox("Export options", column);
    auto* row = new QHBoxLayout(exportBox);
    row->addWidget(new QLabel("Save script to", exportBox));
    savePath_ = new QLineEdit(exportBox);
    savePath_->setObjectName("saveScript");
    savePath_->setMaxLength(static_cast<int>(kSavePathMax));
    row->addWidget(savePath_, 1);
    savePathButton_ = new QToolButton(exportBox);
    savePathButton_->setObjectName("saveScriptButton");
    savePathButton_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    connect(savePathButton_, &QToolButton::clicked, this, &PrefsWindow::openFileRequester);
    row->addWidget(savePathButton_);
    layout->addWidget(exportBox);

    checkGroup("Miscellaneous options", Group::Miscellaneous);
    return column;
}

void PrefsWindow::buildMenus() {
    auto item = [this](QMenu* menu, const char* name, const char* text, QKeyCombination key, auto action) {
        QAction* entry = menu->addAction(text);
        entry->setObjectName(name);
        entry->setShortcut(QKeySequence(key));
        connect(entry, &QAction::triggered, this, action);
    };
    QMenu* project = menuBar()->addMenu("Project");
    item(project, "saveAction", "Save prefs", Qt::CTRL | Qt::Key_S, [this] { savePrefs(); });
    project->addSeparator();
    item(project, "helpAction", "Help", Qt::CTRL | Qt::Key_H, [this] { showHelp(); });
    project->addSeparator();
    item(project, "aboutAction", "About", Qt::CTRL | Qt::Key_A, [this] { showAbout(); });
    item(project, "aboutToolkitAction", "About MUI", Qt::CTRL | Qt::Key_M,
         [this] { QMessageBox::aboutQt(this); });
    project->addSeparator();
    item(project, "exitAction", "Exit", Qt::CTRL | Qt::Key_E, [this] { quit(); });

    QMenu* prefs = menuBar()->addMenu("Prefs");
    item(prefs, "toolkitSettingsAction", "MUI...", Qt::CTRL | Qt::Key_X,
         [this] { openToolkitSettings(); });
}

void PrefsWindow::showOptions(const PrefsOptions& options) {
    for (std::size_t i = 0; i < kCheckMarkCount; ++i) {
        checkMarks_[i]->setChecked(options.*kCheckMarks[i].field != 0);
    }
    bgPicSpeed_->setCurrentIndex(std::clamp(options.bgPicFxSpeed, 0, 2));
    objectSpeed_->setCurrentIndex(std::clamp(options.objectFxSpeed, 0, 2));
    bgPicFx_->setActiveEntry(options.defaultBgPicFx);
    objectFx_->setActiveEntry(options.defaultObjectFx);
    savePath_->setText(QFile::decodeName(options.saveScript.c_str()));
}

PrefsOptions PrefsWindow::optionsFromGadgets() const {
    PrefsOptions options = loaded_;
    for (std::size_t i = 0; i < kCheckMarkCount; ++i) {
        options.*kCheckMarks[i].field = checkMarks_[i]->isChecked() ? 1 : 0;
    }
    options.bgPicFxSpeed = bgPicSpeed_->currentIndex();
    options.objectFxSpeed = objectSpeed_->currentIndex();
    options.defaultBgPicFx = bgPicFx_->activeEntry();
    options.defaultObjectFx = objectFx_->activeEntry();
    options.saveScript = QFile::encodeName(savePath_->text()).toStdString();
    // 255 characters may be more bytes once encoded; the file holds 255.
    if (options.saveScript.size() > kSavePathMax) options.saveScript.resize(kSavePathMax);
    return options;
}

// ---------------------------------------------------------------------------
// Rules
// ---------------------------------------------------------------------------

void PrefsWindow::applyAnimationRule() {
    checkMarks_[checkMarkIndex("playAnimsFromDisk")]->setEnabled(
        checkMarks_[checkMarkIndex("playAnims")]->isChecked());
}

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
// Actions
// ---------------------------------------------------------------------------

void PrefsWindow::request(const QString& text) {
    if (requester_) requester_(this, text);
}

void PrefsWindow::savePrefs() {
    PrefsOptions options = optionsFromGadgets();
    std::string error;
    if (!savePrefsOptions(options, sorted_, QFile::encodeName(iniPath_).toStdString(), error)) {
        // Quitting now would lose the user's changes without a word.
        request(QString("Cannot save the preferences to\n%1\n(%2)")
                    .arg(iniPath_, QString::fromLocal8Bit(error.c_str())));
        return;
    }
    quit();
}

void PrefsWindow::showHelp() {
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
    connect(viewer, &QProcess::finished, this, [this, viewer] {
        viewer->deleteLater();
        QMetaObject::invokeMethod(this, &PrefsWindow::wake, Qt::QueuedConnection);
    });
    connect(viewer, &QProcess::errorOccurred, this, [this, viewer, program](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        viewer->deleteLater();
        QMetaObject::invokeMethod(this, [this, program] {
            wake();
            request(QString("Cannot start the help viewer \"%1\".").arg(program));
        }, Qt::QueuedConnection);
    });
    viewer->start(program, command);
}

void PrefsWindow::sleep() {
    asleep_ = true;
    centralWidget()->setEnabled(false);
    menuBar()->setEnabled(false);
    setCursor(Qt::BusyCursor);
}

void PrefsWindow::wake() {
    if (!asleep_) return;
    asleep_ = false;
    unsetCursor();
    centralWidget()->setEnabled(true);
    menuBar()->setEnabled(true);
    applyAnimationRule();
    applyPointerRule();
}

void PrefsWindow::showAbout() {
    request(kAboutText);
}

void PrefsWindow::quit() {
    close();
}

void PrefsWindow::closeEvent(QCloseEvent* event) {
    if (asleep_) {
        event->ignore();
        return;
    }
    if (fileRequester_ && fileRequester_->isVisible()) {
        event->ignore();
        request("Cannot quit now, ASL pop ups are still open!");
        return;
    }
    if (toolkitSettings_) toolkitSettings_->close();
    toolkitSettingsStore().setValue(geometryKey(), saveGeometry());
    event->accept();
}

void PrefsWindow::restorePlace() {
    QByteArray place = toolkitSettingsStore().value(geometryKey()).toByteArray();
    if (!place.isEmpty()) restoreGeometry(place);
}

void PrefsWindow::openFileRequester() {
    if (!fileRequester_) {
        auto* requester = new QFileDialog(this, "Save script to");
        requester->setObjectName("saveScriptRequester");
        requester->setAcceptMode(QFileDialog::AcceptSave);
        requester->setFileMode(QFileDialog::AnyFile);
        // The path is only where later copies go: nothing is overwritten now.
        requester->setOption(QFileDialog::DontConfirmOverwrite);
        requester->setOption(QFileDialog::DontUseNativeDialog);
        connect(requester, &QFileDialog::fileSelected, this, [this](const QString& file) {
            savePath_->setText(file.left(static_cast<int>(kSavePathMax)));
        });
        fileRequester_ = requester;
    }
    if (!savePath_->text().isEmpty()) fileRequester_->selectFile(savePath_->text());
    // Not modal: like the pop-up requester it stands for, the window stays usable.
    fileRequester_->setModal(false);
    fileRequester_->show();
    fileRequester_->raise();
}

void PrefsWindow::openToolkitSettings() {
    if (!toolkitSettings_) {
        auto* dialog = new QDialog(this);
        dialog->setObjectName("toolkitSettings");
        dialog->setWindowTitle("MUI settings for Kestro");
        auto* form = new QFormLayout(dialog);
        auto* styles = new QComboBox(dialog);
        styles->setObjectName("widgetStyle");
        styles->addItems(QStyleFactory::keys());
        form->addRow("Widget style", styles);
        auto* buttons = new QDialogButtonBox(dialog);
        QPushButton* save = buttons->addButton("Save", QDialogButtonBox::AcceptRole);
        QPushButton* use = buttons->addButton("Use", QDialogButtonBox::ApplyRole);
        QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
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
    int current = styles->findText(QApplication::style()->name(), Qt::MatchFixedString);
    if (current >= 0) styles->setCurrentIndex(current);
    toolkitSettings_->show();
    toolkitSettings_->raise();
}

}  // namespace kestro::prefs
