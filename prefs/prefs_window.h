// The editor's window: a thin Qt layer over the options record. Gadgets are
// filled from a PrefsOptions and read back into one; loading and saving the
// file are the free functions of prefs_options.h.
#ifndef KESTRO_PREFS_PREFS_WINDOW_H
#define KESTRO_PREFS_PREFS_WINDOW_H

#include "prefs/prefs_options.h"

#include <QDialog>
#include <QFileDialog>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QImage;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace kestro::prefs {

// MUI keeps a window's place under its identifier: "KEST" packed into 32 bits.
inline constexpr uint32_t kWindowId = (uint32_t('K') << 24) | (uint32_t('E') << 16) |
                                      (uint32_t('S') << 8) | uint32_t('T');

// Shows `text` (plain or rich) with the single button "OK". Every message of
// the window goes through one, so tests can put a recorder in its place.
using Requester = std::function<void(QWidget* parent, const QString& text)>;

// The usual requester: a message box titled "Kestro", run to its end.
void showRequester(QWidget* parent, const QString& text);

// The logo as a picture; a null image when the stored data is damaged.
QImage logoImage();

// The application's own settings (the widget style), under the base name.
// Returns the style stored for this program, or an empty text.
QString storedWidgetStyle();

// A framed text with a pop-up button; the pop-up lists transition names.
// Opening it marks the entry named in the text (any case) and gives the list
// the focus; a double-click or Return closes it, and closing copies the
// active entry into the text (Escape closes without copying).
class TransitionPopup : public QWidget {
    Q_OBJECT
public:
    TransitionPopup(const std::vector<std::string>& names, QWidget* parent = nullptr);

    // Makes entry `position` active and shows its name; -1 leaves none active
    // and the text as it is.
    void setActiveEntry(int position);
    // The active entry of the list, or -1.
    int activeEntry() const;
    // The name shown in the frame.
    QString text() const;
    void setText(const QString& text);

    // Shows the list below the field (what the pop-up button does).
    void openPopup();
    bool isPopupOpen() const;
    // The list and the button, for tests that drive them.
    QListWidget* list() const { return list_; }
    QToolButton* popButton() const { return button_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* label_;
    QToolButton* button_;
    QListWidget* list_;
    bool cancelled_ = false;
};

class PrefsWindow : public QMainWindow {
    Q_OBJECT
public:
    // `options` as loaded (default transitions as positions in `sorted`);
    // `iniPath` and `guidePath` are resolved paths of this system.
    PrefsWindow(const PrefsOptions& options, const std::vector<std::string>& sorted,
                const QString& iniPath, const QString& guidePath, QWidget* parent = nullptr);

    // Replaces the requester that shows every message of the window.
    void setRequester(Requester requester) { requester_ = std::move(requester); }

    // The record as the gadgets show it, with the lines handed on from the
    // loaded file.
    PrefsOptions optionsFromGadgets() const;

    // "Save prefs": writes the file, then quits; when the file cannot be
    // written it says so and stays open.
    void savePrefs();
    // "Help": starts the viewer on the guide and sleeps until it ends.
    void showHelp();
    // "About": version, date and what Kestro is, in one requester.
    void showAbout();
    // "Exit" and the close gadget: refused while the file requester is open.
    void quit();
    // "MUI...": the toolkit's own settings for this program.
    void openToolkitSettings();
    // Shows the file requester of "Save script to" without waiting for it.
    void openFileRequester();

    // Play animations from disk only makes sense while animations play.
    void applyAnimationRule();
    // Hide pointer and busy pointer exclude each other.
    void applyPointerRule();

    // Puts the window where it was when it last closed (kept under kWindowId).
    void restorePlace();

    // True while the help viewer runs.
    bool isAsleep() const { return asleep_; }
    // The requester of "Save script to" and the "MUI..." window; null until
    // first opened.
    QFileDialog* fileRequester() const { return fileRequester_; }
    QDialog* toolkitSettings() const { return toolkitSettings_; }

public slots:
    // The help viewer has ended: gadgets back, rules again.
    void wake();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    QWidget* buildOptionsColumn();
    void showOptions(const PrefsOptions& options);
    void sleep();
    void request(const QString& text);

    PrefsOptions loaded_;
    std::vector<std::string> sorted_;
    QString iniPath_;
    QString guidePath_;
    Requester requester_ = showRequester;
    bool asleep_ = false;

    std::vector<QCheckBox*> checkMarks_;  // in the order of kCheckMarks
    QComboBox* bgPicSpeed_ = nullptr;
    QComboBox* objectSpeed_ = nullptr;
    TransitionPopup* bgPicFx_ = nullptr;
    TransitionPopup* objectFx_ = nullptr;
    QLineEdit* savePath_ = nullptr;
    QToolButton* savePathButton_ = nullptr;
    QPointer<QFileDialog> fileRequester_;
    QPointer<QDialog> toolkitSettings_;
    QPointer<QProcess> helpViewer_;
};

}  // namespace kestro::prefs

#endif
