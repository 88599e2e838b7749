// The editor's window: a thin Qt layer over the options record. Gadgets are
// filled from a PrefsOptions and read back into one; loading and saving the
// file are the free functions of prefs_options.h.
#ifndef KESTRO_PREFS_PREFS_WINDOW_H
#define KESTRO_PREFS_PREFS_WINDOW_H

#include "prefs/prefs_options.h"
#include "prefs/transition_popup.h"

#include <QDialog>
#include <QFileDialog>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QImage;
class QLabel;
class QLineEdit;
class QToolButton;

namespace kestro::prefs {

// MUI keeps a window's place under its identifier: "KEST" packed into 32 bits.
inline constexpr uint32_t kWindowId = (uint32_t('K') << 24) | (uint32_t('E') << 16) |
                                      (uint32_t('S') << 8) | uint32_t('T');

// Shows `text` (plain or rich) with the single button "OK". Every message of
// the window goes through one, so tests can put a recorder in its place.
using Requester = std::function<void(QWidget* parent, const QString& text)>;

// Asks `text` with `answers` as its buttons and returns the position of the
// one chosen. Escape and the close gadget choose the last, always the answer
// that changes nothing.
using Question = std::function<int(QWidget* parent, const QString& text, const QStringList& answers)>;

// The usual requester: a message box titled "Kestro", run to its end.
void showRequester(QWidget* parent, const QString& text);

// The usual question: a message box titled "Kestro" with one button per answer.
int askQuestion(QWidget* parent, const QString& text, const QStringList& answers);

// The logo as a picture; a null image when the stored data is damaged.
QImage logoImage();

// The application's own settings (the widget style), under the base name.
// Returns the style stored for this program, or an empty text.
QString storedWidgetStyle();

class PrefsWindow : public QMainWindow {
    Q_OBJECT
public:
    // `options` and `load` as loadPrefsOptions left them (default transitions
    // as positions in `sorted`); `iniPath` and `guidePath` are resolved paths
    // of this system.
    PrefsWindow(const PrefsOptions& options, const PrefsLoad& load, const std::vector<std::string>& sorted,
                const QString& iniPath, const QString& guidePath, QWidget* parent = nullptr);

    // Replace the requester and the question that every message goes through.
    void setRequester(Requester requester) { requester_ = std::move(requester); }
    void setQuestion(Question question) { question_ = std::move(question); }

    // The record as the gadgets show it, with the lines handed on from the
    // loaded file.
    PrefsOptions optionsFromGadgets() const;
    // True when the gadgets no longer show what was loaded or last saved.
    bool hasUnsavedChanges() const;

    // "Save prefs": writes the file, then quits; when the file cannot be
    // written, or the user does not want it replaced, the window stays open.
    void savePrefs();
    // "Help": starts the viewer on the guide and sleeps until it ends; when
    // there is no working viewer, shows the guide's text in a window.
    void showHelp();
    // "About": version, date and what Kestro is, in one requester.
    void showAbout();
    // "Exit" and the close gadget: refused while the file requester is open;
    // with unsaved changes it asks whether to save them first.
    void quit();
    // "MUI...": the toolkit's own settings for this program.
    void openToolkitSettings();
    // Shows the file requester of "Save script to" without waiting for it.
    void openFileRequester();

    // Play animations from disk only makes sense while animations play.
    void applyAnimationRule();
    // Hide pointer and busy pointer exclude each other.
    void applyPointerRule();

    // Puts the window where it was when it last closed (kept under kWindowId)
    // if that place lies whole on the screen; otherwise sizes it to fit the
    // screen's free area and centres it there.
    void placeOnScreen();

    // True while the help viewer runs.
    bool isAsleep() const { return asleep_; }
    // The requester of "Save script to", the "MUI..." window and the guide's
    // own window; null until first opened.
    QFileDialog* fileRequester() const { return fileRequester_; }
    QDialog* toolkitSettings() const { return toolkitSettings_; }
    QDialog* guideWindow() const { return guideWindow_; }

public slots:
    // The help viewer has ended: gadgets back, rules again.
    void wake();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void buildKeys();
    QWidget* buildOptions();
    QWidget* buildTransitionGroup(QWidget* parent);
    QWidget* buildExportGroup(QWidget* parent);
    QString noticeText() const;
    void showOptions(const PrefsOptions& options);
    bool writePrefs();
    void showGuideWindow(const QString& why);
    void pressFocusedButtonOrSave();
    void sleep();
    void request(const QString& text);
    int ask(const QString& text, const QStringList& answers);

    PrefsOptions loaded_;
    PrefsLoad load_;
    std::vector<std::string> sorted_;
    QString iniPath_;
    QString guidePath_;
    std::string shownText_;  // the file text of the gadgets as loaded or last saved
    Requester requester_ = showRequester;
    Question question_ = askQuestion;
    bool asleep_ = false;

    std::vector<QCheckBox*> checkMarks_;  // in the order of kCheckMarks
    QComboBox* bgPicSpeed_ = nullptr;
    QComboBox* objectSpeed_ = nullptr;
    TransitionPopup* bgPicFx_ = nullptr;
    TransitionPopup* objectFx_ = nullptr;
    QLineEdit* savePath_ = nullptr;
    QToolButton* savePathButton_ = nullptr;
    std::vector<QAction*> keyActions_;  // every action with a shortcut
    QPointer<QFileDialog> fileRequester_;
    QPointer<QDialog> toolkitSettings_;
    QPointer<QDialog> guideWindow_;
    QPointer<QProcess> helpViewer_;
};

}  // namespace kestro::prefs

#endif
