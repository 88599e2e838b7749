#include "prefs/transition_popup.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kestro::prefs {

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
    // The label's access letter and Tab land on the button.
    setFocusPolicy(button_->focusPolicy());
    setFocusProxy(button_);

    // The list sits in a frame of its own: a scroll view as the pop-up window
    // itself would take every click outside it for its viewport and never close.
    popup_ = new QFrame(this, Qt::Popup);
    popup_->setObjectName("popupFrame");
    auto* frameLayout = new QVBoxLayout(popup_);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    list_ = new QListWidget(popup_);
    list_->setObjectName("popupList");
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const std::string& name : names) list_->addItem(QString::fromStdString(name));
    frameLayout->addWidget(list_);
    list_->installEventFilter(this);
    popup_->installEventFilter(this);

    connect(button_, &QToolButton::clicked, this, &TransitionPopup::openPopup);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { closePopup(true); });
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
    return popup_->isVisible();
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
    openedEntry_ = match;
    taken_ = false;

    int rowHeight = std::max(list_->sizeHintForRow(0), 1);
    int width = std::max(this->width(), list_->sizeHintForColumn(0) +
                                            list_->verticalScrollBar()->sizeHint().width() +
                                            2 * list_->frameWidth() + 8);
    popup_->resize(width, rowHeight * 12 + 2 * list_->frameWidth());
    // Below the field, or above it where the screen ends first.
    QPoint place = mapToGlobal(QPoint(0, height()));
    if (QScreen* screen = this->screen()) {
        QRect area = screen->availableGeometry();
        if (place.y() + popup_->height() > area.bottom()) place.setY(mapToGlobal(QPoint(0, 0)).y() - popup_->height());
        place.setX(std::clamp(place.x(), area.left(), std::max(area.left(), area.right() - popup_->width())));
    }
    popup_->move(place);
    popup_->show();
    list_->setFocus(Qt::PopupFocusReason);
    if (match >= 0) list_->scrollToItem(list_->item(match), QAbstractItemView::PositionAtCenter);
}

void TransitionPopup::closePopup(bool take) {
    taken_ = take;
    popup_->hide();
}

bool TransitionPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            closePopup(key != Qt::Key_Escape);
            return true;
        }
    } else if (watched == popup_ && event->type() == QEvent::MouseButtonPress) {
        // The frame closes itself on a click outside, and the click then goes
        // on to whatever was clicked, except the pop-up button, which would
        // open the list again at once.
        QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        popup_->setAttribute(Qt::WA_NoMouseReplay, QRect(button_->mapToGlobal(QPoint(0, 0)), button_->size()).contains(at));
    } else if (watched == popup_ && event->type() == QEvent::Hide) {
        if (taken_ && list_->currentItem()) {
            label_->setText(list_->currentItem()->text());
        } else {
            setCurrentEntry(list_, openedEntry_);
        }
        taken_ = false;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kestro::prefs
