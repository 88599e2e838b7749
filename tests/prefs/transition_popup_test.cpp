#include "prefs/transition_list.h"
#include "prefs/transition_popup.h"

#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace kestro::prefs;

namespace {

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

// A click the way the window system delivers it: to the window under the
// pointer, where an open pop-up takes it first.
void systemClick(QWidget* widget) {
    QWindow* window = widget->window()->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(widget->mapToGlobal(widget->rect().center())));
}

}  // namespace

// A pop-up in a window of its own, with a check box above it, where the
// open list does not cover it.
struct Host {
    Host() {
        auto* layout = new QVBoxLayout(&window);
        check = new QCheckBox("above", &window);
        popup = new TransitionPopup(sorted, &window);
        layout->addWidget(check, 0, Qt::AlignLeft);
        layout->addWidget(popup);
        window.show();
    }
    int position(const char* name) const {
        return int(std::find(sorted.begin(), sorted.end(), name) - sorted.begin());
    }
    void open() {
        QTest::mouseClick(popup->popButton(), Qt::LeftButton);
        QVERIFY(popup->isPopupOpen());
    }

    std::vector<std::string> sorted = sortedTransitionEffects();
    QWidget window;
    TransitionPopup* popup;
    QCheckBox* check;
};

class TransitionPopupTest : public QObject {
    Q_OBJECT
private slots:
    void openingMarksTheNamedEntry();
    void doubleClickAndReturnTakeTheEntry();
    void escapeBringsBackTheEntryOfTheOpening();
    void clickOutsideCloses();
};

void TransitionPopupTest::openingMarksTheNamedEntry() {
    Host host;
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    // Whatever its case.
    host.popup->setText("fade");
    host.open();
    QCOMPARE(host.popup->list()->currentRow(), host.position("FADE"));
    QTRY_VERIFY(host.popup->list()->hasFocus());
    QTest::keyClick(host.popup->list(), Qt::Key_Escape);

    // A text that names no entry leaves none active.
    host.popup->setText("no such effect");
    host.open();
    QCOMPARE(host.popup->list()->currentRow(), -1);
    QTest::keyClick(host.popup->list(), Qt::Key_Escape);
    QCOMPARE(host.popup->activeEntry(), -1);
}

void TransitionPopupTest::doubleClickAndReturnTakeTheEntry() {
    Host host;
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    QListWidget* list = host.popup->list();
    host.open();
    QListWidgetItem* blend = list->item(host.position("BLEND"));
    list->scrollToItem(blend);
    doubleClick(list->viewport(), list->visualItemRect(blend).center());
    QTRY_VERIFY(!host.popup->isPopupOpen());
    QCOMPARE(host.popup->text() + " " + QString::number(host.popup->activeEntry()),
             "BLEND " + QString::number(host.position("BLEND")));

    host.open();
    list->setCurrentRow(host.position("SUN"));
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!host.popup->isPopupOpen());
    QCOMPARE(host.popup->text() + " " + QString::number(host.popup->activeEntry()),
             "SUN " + QString::number(host.position("SUN")));
}

void TransitionPopupTest::escapeBringsBackTheEntryOfTheOpening() {
    Host host;
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    host.popup->setActiveEntry(host.position("FADE"));
    host.open();
    QTest::keyClick(host.popup->list(), Qt::Key_Down);
    QTest::keyClick(host.popup->list(), Qt::Key_Down);
    QCOMPARE(host.popup->activeEntry(), host.position("FADE") + 2);
    QTest::keyClick(host.popup->list(), Qt::Key_Escape);
    QVERIFY(!host.popup->isPopupOpen());
    QCOMPARE(host.popup->text() + " " + QString::number(host.popup->activeEntry()),
             "FADE " + QString::number(host.position("FADE")));
}

void TransitionPopupTest::clickOutsideCloses() {
    Host host;
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    host.popup->setActiveEntry(host.position("FADE"));

    // On a check box: the list closes as with Escape, and lets go of the
    // mouse. (Qt passes the closing click on only where the window system
    // grants the pop-up a grab, which the offscreen platform does not.)
    host.open();
    QTest::keyClick(host.popup->list(), Qt::Key_Down);
    systemClick(host.check);
    QTRY_VERIFY(!host.popup->isPopupOpen());
    QCOMPARE(host.popup->text() + " " + QString::number(host.popup->activeEntry()),
             "FADE " + QString::number(host.position("FADE")));
    systemClick(host.check);
    QVERIFY(host.check->isChecked());

    // On its own button: the list closes and stays closed.
    host.open();
    systemClick(host.popup->popButton());
    QTest::qWait(50);
    QVERIFY(!host.popup->isPopupOpen());
}

QTEST_MAIN(TransitionPopupTest)
#include "transition_popup_test.moc"
