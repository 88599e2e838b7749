// The pop-up list of a default transition: a framed text with a pop-up
// button, and below it, while open, the sorted list of transition names.
#ifndef KESTRO_PREFS_TRANSITION_POPUP_H
#define KESTRO_PREFS_TRANSITION_POPUP_H

#include <QWidget>

#include <string>
#include <vector>

class QFrame;
class QLabel;
class QListWidget;
class QToolButton;

namespace kestro::prefs {

// Opening the list marks the entry named in the text (any case) and gives
// the list the focus. A double-click or Return takes the active entry into
// the text; Escape, a click outside and the pop-up button close the list
// and bring back the entry that was active when it opened, so the text and
// the active entry (what is saved) always agree.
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
    void closePopup(bool take);

    QLabel* label_;
    QToolButton* button_;
    QFrame* popup_;
    QListWidget* list_;
    int openedEntry_ = -1;  // active when the list opened
    bool taken_ = false;    // closed by a double-click or Return
};

}  // namespace kestro::prefs

#endif
