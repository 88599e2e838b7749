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
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <memory>

using namespace kestro::prefs;

namespace {

const char kDefaultText[] =
    "Loop script=1\nEmulate pause end=1\nEmulate pause page=1\nPlay anims=1\nPlay anims from disk=1\n"
    "Try relative path=1\nBGPic FX speed=1\nObject FX speed=1\nShow busy pointer=1\n"
    "Enable escape quit=1\nHide pointer=0\nDefault BGPic FX=0\nDefault object FX=0\n"
    "Replace intelli fonts=0\nEmulate antialias=0\nAccurate pause=1\nNever fail on fonts=0\n"
    "Save script=\"\"\n";

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Clicks the box itself: the middle of a stretched check box may be empty.
void click(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

// Press, release and the double-click event itself, straight to the widget:
// the window route of QTest::mouseDClick loses the double-click on a pop-up.
void doubleClick(QWidget* widget, QPoint position) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, position);
    QPointF local(position);
    QMouseEvent event(QEvent::MouseButtonDblClick, local, widget->mapToGlobal(local), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, position);
}

QString state(QCheckBox* box) {
    return QString("%1%2").arg(box->isChecked() ? "on" : "off", box->isEnabled() ? "" : " disabled");
}

}  // namespace

// One editor on a folder of its own, with a requester that only records.
struct Editor {
    explicit Editor(const QByteArray* ini = nullptr) {
        iniPath = folder.filePath("Lumivesta/kestro.ini");
        if (ini) writeFile(iniPath, *ini);
        loadPrefsOptions(options, sorted, QFile::encodeName(iniPath).toStdString());
        window = std::make_unique<PrefsWindow>(options, sorted, iniPath, folder.filePath("Kestro.guide"));
        window->setRequester([this](QWidget*, const QString& text) { messages << text; });
    }
    template <typename T> T* find(const char* name) const {
        T* child = window->findChild<T*>(name);
        if (!child) qWarning("no gadget %s", name);
        return child;
    }
    QCheckBox* check(const char* name) const { return find<QCheckBox>(name); }
    void press(const char* button) const { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }

    QTemporaryDir folder;
    QString iniPath;
    std::vector<std::string> sorted = sortedTransitionEffects();
    PrefsOptions options;
    std::unique_ptr<PrefsWindow> window;
    QStringList messages;
};

class PrefsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void layoutAndTexts();
    void menus();
    void gadgetsStartFromTheFile();
    void animationRule();
    void pointerRule();
    void transitionPopups();
    void quittingWhileTheFileRequesterIsOpen();
    void savingWritesTheGadgetsAndQuits();
    void savingFailureKeepsTheWindowOpen();
    void helpSleepsUntilTheViewerEnds();
    void helpViewerThatCannotStart();
    void aboutRequester();
    void toolkitSettings();
    void screenshot();
};

void PrefsWindowTest::layoutAndTexts() {
    Editor editor;
    QCOMPARE(editor.window->windowTitle(), QString("Kestro Preferences"));

    QStringList groups;
    for (QGroupBox* box : editor.window->findChildren<QGroupBox*>()) groups << box->title();
    QCOMPARE(groups.join("|"), QString("Emulation options|Animation options|Transition fx options|"
                                       "Export options|Miscellaneous options"));
    // Every group sits in the scrolled column.
    auto* scroll = editor.find<QScrollArea>("optionsScroll");
    for (QGroupBox* box : editor.window->findChildren<QGroupBox*>()) QVERIFY(scroll->widget()->isAncestorOf(box));

    QStringList checks;
    for (QCheckBox* box : editor.window->findChildren<QCheckBox*>()) checks << box->text();
    QCOMPARE(checks.join("|"),
             QString("Loop script?|Emulate pause commands at the page end?|Emulate pause commands during page?|"
                     "Emulate pause accurately?|Play animations?|Play animations from disk?|"
                     "Enable quit with ESC?|Show busy pointer when working?|Hide pointer all the time?|"
                     "Allow relative paths?|Substitute Intellifonts?|Never fail because of missing fonts?|"
                     "Emulate font antialiasing?"));

    QStringList labels;
    for (QLabel* label : editor.window->findChildren<QLabel*>()) {
        if (!label->text().isEmpty() && label->objectName() != "popupText") labels << label->text();
    }
    QCOMPARE(labels.join("|"), QString("Picture transition speed|Default picture transition|"
                                       "Object transition speed|Default object transition|Save script to"));

    auto* speed = editor.find<QComboBox>("bgPicFxSpeed");
    QCOMPARE(speed->count(), 3);
    QCOMPARE(speed->itemText(0) + "|" + speed->itemText(1) + "|" + speed->itemText(2), QString("Slow|Normal|Fast"));
    QCOMPARE(editor.find<QLineEdit>("saveScript")->maxLength(), 255);

    QStringList buttons;
    for (QPushButton* button : editor.window->findChildren<QPushButton*>()) buttons << button->text();
    QCOMPARE(buttons.join("|"), QString("Save prefs|Help|About|Exit"));

    QPixmap logo = editor.find<QLabel>("logo")->pixmap();
    QCOMPARE(logo.size(), QSize(300, 70));
    QCOMPARE(editor.find<TransitionPopup>("defaultBgPicFx")->list()->count(), 142);
}

void PrefsWindowTest::menus() {
    Editor editor;
    QStringList lines;
    for (QAction* title : editor.window->menuBar()->actions()) {
        lines << title->text() + ":";
        for (QAction* item : title->menu()->actions()) {
            lines << (item->isSeparator() ? QString("  ---")
                                          : "  " + item->text() + " " + item->shortcut().toString());
        }
    }
    QCOMPARE(lines.join("\n"), QString("Project:\n  Save prefs Ctrl+S\n  ---\n  Help Ctrl+H\n  ---\n"
                                       "  About Ctrl+A\n  About MUI Ctrl+M\n  ---\n  Exit Ctrl+E\n"
                                       "Prefs:\n  MUI... Ctrl+X"));
    // A shortcut reaches the same action as the button.
    editor.window->show();
    QVERIFY(QTest::qWaitForWindowActive(editor.window.get()));
    QTest::keyClick(editor.window.get(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(editor.messages.size(), 1);
    QVERIFY(editor.messages[0].contains("Kestro 1.4"));
}

void PrefsWindowTest::gadgetsStartFromTheFile() {
    QByteArray ini = "Loop script=0\nBGPic FX speed=2\nObject FX speed=0\nDefault BGPic FX=117\n"
                     "Hide pointer=1\nShow busy pointer=1\nSave script=\"Work:with blank\"\nPlay anims=off\n";
    Editor editor(&ini);
    QCOMPARE(state(editor.check("loopScript")), QString("off"));
    QCOMPARE(state(editor.check("accuratePause")), QString("on"));
    QCOMPARE(state(editor.check("playAnims")), QString("off"));
    QCOMPARE(state(editor.check("playAnimsFromDisk")), QString("on disabled"));
    // Hide wins over busy.
    QCOMPARE(state(editor.check("hidePointer")), QString("on"));
    QCOMPARE(state(editor.check("showBusyPointer")), QString("off disabled"));
    QCOMPARE(editor.find<QComboBox>("bgPicFxSpeed")->currentText(), QString("Fast"));
    QCOMPARE(editor.find<QComboBox>("objectFxSpeed")->currentText(), QString("Slow"));
    QCOMPARE(editor.find<TransitionPopup>("defaultBgPicFx")->text(), QString("FADE"));
    QCOMPARE(editor.find<TransitionPopup>("defaultObjectFx")->text(), QString("random transition"));
    QCOMPARE(editor.find<QLineEdit>("saveScript")->text(), QString("Work:with blank"));
}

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
    click(disk);
    click(play);
    QCOMPARE(state(disk), QString("off disabled"));
}

void PrefsWindowTest::pointerRule() {
    Editor editor;
    QCheckBox* hide = editor.check("hidePointer");
    QCheckBox* busy = editor.check("showBusyPointer");
    // The editor starts with the busy pointer on.
    QCOMPARE(state(hide) + "|" + state(busy), QString("off disabled|on"));
    click(busy);
    QCOMPARE(state(hide) + "|" + state(busy), QString("off|off"));
    click(hide);
    QCOMPARE(state(hide) + "|" + state(busy), QString("on|off disabled"));
    click(hide);
    QCOMPARE(state(hide) + "|" + state(busy), QString("off|off"));
    click(busy);
    QCOMPARE(state(hide) + "|" + state(busy), QString("off disabled|on"));
}

void PrefsWindowTest::transitionPopups() {
    Editor editor;
    editor.window->show();
    QVERIFY(QTest::qWaitForWindowActive(editor.window.get()));
    auto* popup = editor.find<TransitionPopup>("defaultBgPicFx");
    QListWidget* list = popup->list();
    auto position = [&](const char* name) {
        return int(std::find(editor.sorted.begin(), editor.sorted.end(), name) - editor.sorted.begin());
    };

    // Opening marks the entry named in the text, whatever its case.
    popup->setText("fade");
    QTest::mouseClick(popup->popButton(), Qt::LeftButton);
    QVERIFY(popup->isPopupOpen());
    QCOMPARE(list->currentRow(), position("FADE"));
    QTRY_VERIFY(list->hasFocus());

    // A double-click closes it and shows the new name.
    QListWidgetItem* blend = list->item(position("BLEND"));
    list->scrollToItem(blend);
    doubleClick(list->viewport(), list->visualItemRect(blend).center());
    QTRY_VERIFY(!popup->isPopupOpen());
    QCOMPARE(popup->text(), QString("BLEND"));
    QCOMPARE(popup->activeEntry(), position("BLEND"));

    // Escape closes without taking the entry.
    QTest::mouseClick(popup->popButton(), Qt::LeftButton);
    QVERIFY(popup->isPopupOpen());
    list->setCurrentRow(position("SUN"));
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(!popup->isPopupOpen());
    QCOMPARE(popup->text(), QString("BLEND"));

    // Return takes it.
    QTest::mouseClick(popup->popButton(), Qt::LeftButton);
    list->setCurrentRow(position("SUN"));
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!popup->isPopupOpen());
    QCOMPARE(popup->text(), QString("SUN"));

    // A text that names no entry leaves none active.
    popup->setText("no such effect");
    QTest::mouseClick(popup->popButton(), Qt::LeftButton);
    QCOMPARE(list->currentRow(), -1);
    QTest::keyClick(list, Qt::Key_Escape);
    QCOMPARE(popup->activeEntry(), -1);
}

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
    QCOMPARE(readFile(editor.iniPath),
             QByteArray(kDefaultText).replace("Save script=\"\"", "Save script=\"Work:copy\""));

    // The close gadget is refused the same way.
    editor.window->close();
    QVERIFY(editor.window->isVisible());
    QCOMPARE(editor.messages.size(), 3);

    // A chosen file goes into the field; with the requester gone, Exit quits.
    requester->selectFile(editor.folder.filePath("chosen.lvs"));
    QMetaObject::invokeMethod(requester, "accept");
    QVERIFY(!requester->isVisible());
    QCOMPARE(editor.find<QLineEdit>("saveScript")->text(), editor.folder.filePath("chosen.lvs"));
    editor.press("exitButton");
    QVERIFY(!editor.window->isVisible());
    QCOMPARE(editor.messages.size(), 3);
}

void PrefsWindowTest::savingWritesTheGadgetsAndQuits() {
    QByteArray ini = "Font search path 1=\"Fonts:\"\nDefault object FX=999\nMy own key=1\n";
    Editor editor(&ini);
    editor.window->show();
    click(editor.check("loopScript"));
    click(editor.check("emulateAntialias"));
    click(editor.check("showBusyPointer"));
    click(editor.check("hidePointer"));
    editor.find<QComboBox>("objectFxSpeed")->setCurrentIndex(2);
    auto* popup = editor.find<TransitionPopup>("defaultBgPicFx");
    popup->setActiveEntry(int(std::find(editor.sorted.begin(), editor.sorted.end(), "FADE") - editor.sorted.begin()));
    editor.find<TransitionPopup>("defaultObjectFx")->setActiveEntry(-1);
    editor.find<QLineEdit>("saveScript")->setText("RAM:a b");
    editor.press("savePrefsButton");
    QCOMPARE(editor.messages, QStringList());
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
    writeFile(editor.folder.filePath("plain"), "not a folder");
    PrefsWindow window(editor.options, editor.sorted, editor.folder.filePath("plain/Lumivesta/kestro.ini"), "");
    QStringList messages;
    window.setRequester([&](QWidget*, const QString& text) { messages << text; });
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>("savePrefsButton"), Qt::LeftButton);
    QVERIFY(window.isVisible());
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0], "Cannot save the preferences to\n" + editor.folder.filePath("plain/Lumivesta/kestro.ini") +
                              "\n(Not a directory)");
}

void PrefsWindowTest::helpSleepsUntilTheViewerEnds() {
    Editor editor;
    QString record = editor.folder.filePath("viewer.txt");
    qputenv("KESTRO_HELP_VIEWER", QString("/bin/sh -c \"echo $1 > %1; sleep 0.3\" viewer").arg(record).toLocal8Bit());
    editor.window->show();
    click(editor.check("playAnims"));
    editor.press("helpButton");
    qunsetenv("KESTRO_HELP_VIEWER");

    QVERIFY(editor.window->isAsleep());
    QVERIFY(!editor.window->centralWidget()->isEnabled());
    QVERIFY(!editor.window->menuBar()->isEnabled());
    QCOMPARE(editor.window->cursor().shape(), Qt::BusyCursor);
    editor.window->close();  // asleep: not even the close gadget
    QVERIFY(editor.window->isVisible());

    QTRY_VERIFY_WITH_TIMEOUT(!editor.window->isAsleep(), 5000);
    QVERIFY(editor.window->centralWidget()->isEnabled());
    QCOMPARE(editor.window->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(state(editor.check("playAnimsFromDisk")), QString("on disabled"));
    QCOMPARE(state(editor.check("hidePointer")), QString("off disabled"));
    QCOMPARE(readFile(record), (editor.folder.filePath("Kestro.guide") + "\n").toLocal8Bit());
    QCOMPARE(editor.messages, QStringList());
}

void PrefsWindowTest::helpViewerThatCannotStart() {
    Editor editor;
    qputenv("KESTRO_HELP_VIEWER", "/nonexistent/viewer");
    editor.window->show();
    editor.press("helpButton");
    qunsetenv("KESTRO_HELP_VIEWER");
    QTRY_VERIFY(!editor.window->isAsleep());
    QCOMPARE(editor.messages, QStringList{"Cannot start the help viewer \"/nonexistent/viewer\"."});
}

void PrefsWindowTest::aboutRequester() {
    Editor editor;
    editor.press("aboutButton");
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
    QCOMPARE(offered, QStyleFactory::keys());
    styles->setCurrentIndex(styles->findText("Fusion"));
    QTest::mouseClick(settings->findChild<QPushButton*>("useStyle"), Qt::LeftButton);
    QVERIFY(!settings->isVisible());
    QCOMPARE(QApplication::style()->name(), QString("fusion"));
    // Quitting closes it too.
    editor.window->findChild<QAction*>("toolkitSettingsAction")->trigger();
    QVERIFY(settings->isVisible());
    editor.press("exitButton");
    QVERIFY(!settings->isVisible());
}

void PrefsWindowTest::screenshot() {
    QApplication::setStyle("Fusion");
    Editor editor;
    editor.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.window.get()));
    // Tall enough to show every option; the small offscreen screen cuts it short.
    auto* scroll = editor.find<QScrollArea>("optionsScroll");
    editor.window->resize(editor.window->width(),
                          editor.window->height() + scroll->widget()->height() - scroll->viewport()->height());
    QTRY_VERIFY(!scroll->verticalScrollBar()->isVisible());
    QVERIFY(editor.window->grab().save(KESTRO_PREFS_SCREENSHOT, "PNG"));
}

QTEST_MAIN(PrefsWindowTest)
#include "prefs_window_test.moc"
