/*
 * Shows a board picture drawn into a canvas sized in device pixels. The canvas's changed hook asks
 * for repaints. A resize or a change of pixel ratio resizes the canvas, rebuilds the board layout
 * through image_.setupBoard, and emits relaidOut. Mouse presses and wheel notches become signals
 * in the same device-pixel terms. A free function gives a page Ctrl+arrow shortcuts that call a
 * step callback.
 */
#include "desktop/board/board_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

namespace veld::desktop {

namespace {

constexpr int kMinimumSide = 200;
constexpr int kPreferredSide = 560;

MouseButton buttonOf(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return MouseButton::Left;
        case Qt::RightButton:
            return MouseButton::Right;
        default:
            return MouseButton::Other;
    }
}

}  // namespace

BoardWidget::BoardWidget(BoardPictures& pictures, const BoardLook& look, QWidget* parent)
    : QWidget(parent), canvas_(0, 0), image_(canvas_, pictures, look) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Each drawing call asks for a repaint; Qt folds them into one.
    canvas_.changed = [this] { update(); };
}

QSize BoardWidget::sizeHint() const {
    return {kPreferredSide, kPreferredSide};
}

QSize BoardWidget::minimumSizeHint() const {
    return {kMinimumSide, kMinimumSide};
}

QSize BoardWidget::deviceSize() const {
    const qreal ratio = devicePixelRatioF();
    // Logical size times the pixel ratio, rounded: a 400×300 widget at ratio 1.5 gives 600×450.
    return {static_cast<int>(std::lround(width() * ratio)),
            static_cast<int>(std::lround(height() * ratio))};
}

void BoardWidget::relayout() {
    const QSize size = deviceSize();
    // An unchanged device size rebuilds nothing, so repeated resize events cost nothing.
    if (size == QSize(canvas_.width(), canvas_.height())) return;
    canvas_.resize(size.width(), size.height());
    // The layout is rebuilt for the same board size n at the new canvas size.
    image_.setupBoard(image_.geometry().n);
    update();
    emit relaidOut();
}

void BoardWidget::paintEvent(QPaintEvent*) {
    // Moved to a screen of another pixel ratio: the picture is laid out again for it, outside
    // this paint.
    if (deviceSize() != QSize(canvas_.width(), canvas_.height()))
        QTimer::singleShot(0, this, &BoardWidget::relayout);
    const QImage& shown = canvas_.image();
    if (shown.isNull()) return;
    const qreal ratio = devicePixelRatioF();
    QPainter painter(this);
    // Drawn at logical size, so each canvas pixel lands on one device pixel.
    painter.drawImage(QRectF(0, 0, shown.width() / ratio, shown.height() / ratio), shown);
}

void BoardWidget::resizeEvent(QResizeEvent*) {
    relayout();
}

void BoardWidget::mousePressEvent(QMouseEvent* event) {
    // The position is scaled to device pixels and floored, matching the canvas's coordinates.
    const QPointF at = event->position() * devicePixelRatioF();
    emit pressed({static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))},
                 buttonOf(event->button()));
}

void BoardWidget::wheelEvent(QWheelEvent* event) {
    constexpr int kNotch = 120;
    // Partial deltas accumulate: three events of 40 give one step of +1, one event of 240 gives
    // two, and the remainder carries over to the next event.
    wheelRest_ += event->angleDelta().y();
    while (wheelRest_ >= kNotch) {
        wheelRest_ -= kNotch;
        emit wheelTurned(1);
    }
    while (wheelRest_ <= -kNotch) {
        wheelRest_ += kNotch;
        emit wheelTurned(-1);
    }
    event->accept();
}

void addGameStepKeys(QWidget* page, std::function<void(int)> step) {
    const std::pair<QKeySequence, int> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Left), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_Right), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_Up), -999},
        {QKeySequence(Qt::CTRL | Qt::Key_Down), 999},
    };
    for (const auto& [key, steps] : keys) {
        auto* shortcut = new QShortcut(key, page);
        // The shortcuts fire only while focus is on the page or one of its children.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // Each shortcut captures its own step value and passes it to step unchanged.
        QObject::connect(shortcut, &QShortcut::activated, page, [step, s = steps] { step(s); });
    }
}

}  // namespace veld::desktop
