/*
 * Shows a picture at an adjustable zoom and pan and lets the user draw, select, drag and delete
 * measurements on it. Widget and picture coordinates are related by origin_ and zoom_ through
 * ToPicture and ToWidget, and every point placed is snapped by PixelAt to the centre of a picture
 * pixel. The picture with the finished measurements is cached in view_ and redrawn only after
 * Redraw marks it stale. The measurement under way is kept in pending_ and painted over the cache
 * on each paint. Every change to the set goes through Changed, which redraws and emits
 * MeasurementsChanged.
 */
#include "measure/MeasureCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "measure/MeasurementDrawing.h"

namespace vexa {
namespace {

// One zoom step multiplies or divides the scale by 1.25; zoom stays between 0.05 and 64.
constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.05;
constexpr double kMaxZoom = 64.0;
// How near (in widget pixels) a point must be to be grabbed.
constexpr double kGrabDistance = 6.0;
constexpr double kLineWidth = 1.5;
const QColor kBackground(48, 48, 48);
const QColor kPendingColour(255, 140, 0);

// Lines and rectangles can end when the button is released; other kinds end at later clicks.
bool MadeByDragging(MeasurementKind kind) {
  return kind == MeasurementKind::Line || kind == MeasurementKind::Rectangle;
}

// A circle whose points lie on one line measures nothing.
bool IsCircleOnALine(const Measurement& measurement) {
  // An empty diameter from MeasureInPixels marks a complete circle whose points are collinear.
  return measurement.kind == MeasurementKind::Circle && IsComplete(measurement) &&
         !MeasureInPixels(measurement).diameter;
}

} // namespace

MeasureCanvas::MeasureCanvas(MeasurementSet& measurements, AskLabelText askLabelText,
                             QWidget* parent)
    : QWidget(parent), measurements_(measurements), askLabelText_(std::move(askLabelText)) {
  setFocusPolicy(Qt::StrongFocus);
  // Mouse tracking lets moves without a button update the dashed preview of a pending measurement.
  setMouseTracking(true);
  // paintEvent covers every pixel: no background is painted under it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(160, 120);
}

void MeasureCanvas::SetPicture(const QImage& picture) {
  picture_ = picture;
  // A new picture drops the measurement under way and ends any count run, then refits the view.
  pending_.reset();
  countRun_ = -1;
  FitToWindow();
  Redraw();
}

void MeasureCanvas::SetRows(std::vector<ResultRow> rows, char decimalSeparator) {
  rows_ = std::move(rows);
  decimalSeparator_ = decimalSeparator;
  Redraw();
}

void MeasureCanvas::SetTool(std::optional<MeasurementKind> tool) {
  // Switching tools first adds the pending measurement when it is complete.
  FinishPending();
  tool_ = tool;
  setCursor(tool ? Qt::CrossCursor : Qt::ArrowCursor);
}

void MeasureCanvas::SetSelected(int index) {
  // Setting the same index again neither redraws nor emits.
  if (index == selected_) return;
  selected_ = index;
  Redraw();
  emit SelectionChanged(index);
}

void MeasureCanvas::FinishPending() {
  countRun_ = -1;
  if (!pending_) return;
  // pending_ is copied and then reset before Add, so the canvas shows no pending shape once the
  // measurement is in the set.
  const Measurement finished = *pending_;
  pending_.reset();
  // An incomplete measurement is discarded without notice.
  if (IsComplete(finished)) {
    SetSelected(measurements_.Add(finished));
    Changed();
  }
  // update rather than Redraw: the pending shape is painted over the cached view.
  update();
}

// Zoom and pan.

void MeasureCanvas::ZoomBy(double factor) { ZoomAround(zoom_ * factor, rect().center()); }

void MeasureCanvas::ZoomIn() { ZoomBy(kZoomStep); }

void MeasureCanvas::ZoomOut() { ZoomBy(1 / kZoomStep); }

void MeasureCanvas::ShowActualSize() { ZoomAround(1.0, rect().center()); }

void MeasureCanvas::FitToWindow() {
  fitted_ = true;
  if (picture_.isNull()) return;
  // Fits the whole picture: a 500 x 300 widget and a 320 x 240 picture give min(1.5625, 1.25) =
  // 1.25, and the origin is (50, 0), which centres the picture.
  zoom_ = std::clamp(std::min(static_cast<double>(width()) / picture_.width(),
                              static_cast<double>(height()) / picture_.height()),
                     kMinZoom, kMaxZoom);
  origin_ =
      QPointF((width() - picture_.width() * zoom_) / 2, (height() - picture_.height() * zoom_) / 2);
  Redraw();
  emit ZoomChanged(zoom_);
}

// The picture point under widgetPoint stays there.
void MeasureCanvas::ZoomAround(double zoom, QPointF widgetPoint) {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  const QPointF under = ToPicture(widgetPoint);
  zoom_ = zoom;
  // Solves ToWidget(under) == widgetPoint for the new origin.
  origin_ = widgetPoint - under * zoom_;
  // After a manual zoom, a resize keeps the zoom instead of refitting.
  fitted_ = false;
  Redraw();
  emit ZoomChanged(zoom_);
}

QPointF MeasureCanvas::ToPicture(QPointF widgetPoint) const {
  return (widgetPoint - origin_) / zoom_;
}

QPointF MeasureCanvas::ToWidget(PicturePoint picturePoint) const {
  return origin_ + QPointF(picturePoint.x, picturePoint.y) * zoom_;
}

QPointF MeasureCanvas::ScreenPixelCentre(QPointF widgetPoint) const {
  const qreal ratio = devicePixelRatioF();
  // Snaps to the centre of the device pixel. At ratio 2, x = 10.3 gives floor(20.6) + 0.5 = 20.5,
  // and 20.5 / 2 = 10.25.
  return QPointF(std::floor(widgetPoint.x() * ratio) + 0.5,
                 std::floor(widgetPoint.y() * ratio) + 0.5) /
         ratio;
}

// The picture pixel shown at widgetPoint: the one under the centre of the screen pixel there.
PicturePoint MeasureCanvas::PixelAt(QPointF widgetPoint) const {
  const QPointF at = ToPicture(ScreenPixelCentre(widgetPoint));
  // Points outside the picture are clamped to its edge pixels.
  const double column =
      std::clamp(std::floor(at.x()), 0.0, std::max(0, picture_.width() - 1) * 1.0);
  const double row = std::clamp(std::floor(at.y()), 0.0, std::max(0, picture_.height() - 1) * 1.0);
  return PixelCentre(static_cast<int>(column), static_cast<int>(row));
}

// Painting.

void MeasureCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The cache is used only when there are measurements; otherwise the picture is painted directly
  // and the cache is freed.
  if (measurements_.Size() > 0 && !picture_.isNull()) {
    if (viewStale_) DrawView();
    painter.drawImage(QPointF(0, 0), view_);
  } else {
    view_ = QImage();
    PaintPicture(painter);
  }
  // Drawn on every paint, so moving the mouse does not rebuild view_.
  PaintPending(painter);
}

// The picture on its ground, its pixels as they are: the screen pixel whose centre lies on a
// picture pixel shows it.
void MeasureCanvas::PaintPicture(QPainter& painter) const {
  const QRectF shown(origin_, QSizeF(picture_.width() * zoom_, picture_.height() * zoom_));
  // The ground only around the picture: the picture covers the rest, and the ground takes the
  // pixels the picture covers in part.
  const QRect covered(
      QPoint(static_cast<int>(std::ceil(shown.left())), static_cast<int>(std::ceil(shown.top()))),
      QPoint(static_cast<int>(std::floor(shown.right())) - 1,
             static_cast<int>(std::floor(shown.bottom())) - 1));
  const QRegion ground = picture_.isNull() ? QRegion(rect()) : QRegion(rect()).subtracted(covered);
  for (const QRect& part : ground) painter.fillRect(part, kBackground);
  if (picture_.isNull()) return;
  // No smoothing, so each picture pixel shows as a sharp block when enlarged.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(shown, picture_);
}

// The picture with the measurements over it, kept for the repaints that change neither.
void MeasureCanvas::DrawView() {
  const qreal ratio = devicePixelRatioF();
  // The cache is reallocated only when the widget size or the device pixel ratio changes.
  if (view_.size() != size() * ratio || view_.devicePixelRatio() != ratio) {
    view_ = QImage(size() * ratio, QImage::Format_RGB32);
    view_.setDevicePixelRatio(ratio);
  }
  QPainter painter(&view_);
  PaintPicture(painter);
  MeasurementStyle style;
  // Maps picture coordinates to widget coordinates, in the same form as ToWidget.
  style.toDevice = QTransform(zoom_, 0, 0, zoom_, origin_.x(), origin_.y());
  style.lineWidth = kLineWidth;
  style.room = QRectF(rect());
  style.highlighted = selected_;
  DrawMeasurementsWith(painter, style, measurements_.Items(), rows_, decimalSeparator_);
  viewStale_ = false;
}

void MeasureCanvas::Redraw() {
  viewStale_ = true;
  update();
}

// The points of a measurement under way, joined up to where the mouse is.
void MeasureCanvas::PaintPending(QPainter& painter) const {
  if (!pending_) return;
  QPainterPath path;
  path.moveTo(ToWidget(pending_->points.front()));
  for (size_t i = 1; i < pending_->points.size(); ++i) path.lineTo(ToWidget(pending_->points[i]));
  // The path ends at the hovered pixel, which shows where the next point would go.
  path.lineTo(ToWidget(hover_));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.strokePath(path, QPen(kPendingColour, kLineWidth, Qt::DashLine));
}

void MeasureCanvas::resizeEvent(QResizeEvent*) {
  // Refits only while the view is still fitted and viewHeld_ is false.
  if (fitted_ && !viewHeld_) FitToWindow();
  Redraw();
}

// The mouse.

void MeasureCanvas::mousePressEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  // The middle button, or the left button with Space held, starts a pan instead of any measuring.
  if (event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && spaceHeld_)) {
    panFrom_ = at;
    return;
  }
  if (event->button() != Qt::LeftButton || picture_.isNull()) return;
  // While a shape is under way, a click only adds its next point, even over an existing point.
  if (pending_) {
    AddPendingPoint(PixelAt(at));
    return;
  }
  const QPointF onPicture = ToPicture(at);
  // The grab radius is in picture units: at zoom 2 it is 3 picture pixels.
  if (const auto hit =
          measurements_.PointNear({onPicture.x(), onPicture.y()}, kGrabDistance / zoom_)) {
    dragging_ = hit;
    SetSelected(hit->measurement);
    return;
  }
  // A click on empty picture with no tool clears the selection.
  if (!tool_) {
    SetSelected(-1);
    return;
  }
  StartDrawing(PixelAt(at));
}

void MeasureCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  if (panFrom_) {
    // Panning moves the origin by the mouse's movement and ends the fitted state.
    origin_ += at - *panFrom_;
    panFrom_ = at;
    fitted_ = false;
    Redraw();
    return;
  }
  if (dragging_) {
    MoveDraggedPoint(PixelAt(at));
    return;
  }
  if (pending_) {
    hover_ = PixelAt(at);
    update();
  }
}

void MeasureCanvas::mouseReleaseEvent(QMouseEvent* event) {
  // Any pan ends on a middle or left release, even while Space is still held.
  if (panFrom_ && (event->button() == Qt::MiddleButton || event->button() == Qt::LeftButton)) {
    panFrom_.reset();
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  if (dragging_) {
    // The moved point is committed to the set, and only then is the change announced with true.
    measurements_.FinishMove();
    dragging_.reset();
    Changed();
    return;
  }
  // A line or rectangle dragged out ends where the button is let go; one clicked ends at the next
  // click.
  if (pending_ && MadeByDragging(pending_->kind) && pending_->points.size() == 1) {
    const PicturePoint end = PixelAt(event->position());
    // A release on the pressed pixel adds nothing, so the shape waits for a second click.
    if (end.x != pending_->points.front().x || end.y != pending_->points.front().y)
      AddPendingPoint(end);
  }
}

// A double click ends a polyline at the point its first click added.
void MeasureCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && pending_ &&
      pending_->kind == MeasurementKind::Polyline) {
    FinishPending();
    return;
  }
  // Every other double click is handled as a press.
  mousePressEvent(event);
}

void MeasureCanvas::wheelEvent(QWheelEvent* event) {
  // 120 angle units make one wheel notch: one notch multiplies the zoom by 1.25, and a half notch
  // by 1.25^0.5.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps != 0) ZoomAround(zoom_ * std::pow(kZoomStep, steps), event->position());
  event->accept();
}

void MeasureCanvas::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: ZoomIn(); break;
    case Qt::Key_Minus: ZoomOut(); break;
    case Qt::Key_1: ShowActualSize(); break;
    case Qt::Key_0: FitToWindow(); break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace: DeleteSelected(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: FinishPending(); break;
    case Qt::Key_Escape:
      // Escape drops the pending shape without adding it and ends the count run.
      pending_.reset();
      countRun_ = -1;
      update();
      break;
    case Qt::Key_Space:
      // Key auto-repeat is ignored, so the held state follows the real press and release.
      if (!event->isAutoRepeat()) spaceHeld_ = true;
      break;
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

void MeasureCanvas::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    spaceHeld_ = false;
    panFrom_.reset();
    return;
  }
  QWidget::keyReleaseEvent(event);
}

// Making measurements.

void MeasureCanvas::StartDrawing(PicturePoint at) {
  switch (*tool_) {
    case MeasurementKind::Count: AddCountMark(at); return;
    case MeasurementKind::Text: AddLabel(at); return;
    default: break;
  }
  // Count and Text are placed in one click; every other kind starts with one point.
  pending_ = Measurement{*tool_, {at}, {}};
  hover_ = at;
  update();
}

void MeasureCanvas::AddPendingPoint(PicturePoint at) {
  pending_->points.push_back(at);
  hover_ = at;
  // Kinds that take more points wait for Enter, a double click or a tool change.
  if (!TakesMorePoints(pending_->kind) && IsComplete(*pending_)) CommitPending();
  update();
}

void MeasureCanvas::CommitPending() {
  const Measurement made = *pending_;
  pending_.reset();
  // A collinear circle is dropped, and the signal tells the caller why.
  if (IsCircleOnALine(made)) {
    update();
    emit CircleOnALine();
    return;
  }
  SetSelected(measurements_.Add(made));
  Changed();
}

// A point dragged where a circle's points would lie on one line stays where it was last.
void MeasureCanvas::MoveDraggedPoint(PicturePoint to) {
  const PointRef which = *dragging_;
  const std::vector<Measurement>& items = measurements_.Items();
  // The reference is bounds-checked before it is used, since the set may have changed while
  // dragging.
  if (which.measurement >= 0 && which.measurement < measurements_.Size() && which.point >= 0 &&
      which.point < static_cast<int>(items[which.measurement].points.size())) {
    Measurement moved = items[which.measurement];
    moved.points[which.point] = to;
    // The move is tested on a copy, so a rejected position leaves the stored point unchanged;
    // false marks a move that is still under way.
    if (!IsCircleOnALine(moved) && measurements_.MovePoint(which, to))
      emit MeasurementsChanged(false);
  }
  Redraw();
}

// The marks of one run of the count tool are one measurement.
void MeasureCanvas::AddCountMark(PicturePoint at) {
  // Marks join the current run while its index is valid and AppendPoint accepts them; otherwise a
  // new Count measurement starts.
  if (countRun_ >= 0 && countRun_ < measurements_.Size() &&
      measurements_.AppendPoint(countRun_, at)) {
    Changed();
    return;
  }
  countRun_ = measurements_.Add({MeasurementKind::Count, {at}, {}});
  SetSelected(countRun_);
  Changed();
}

void MeasureCanvas::AddLabel(PicturePoint at) {
  // With no asker, a cancelled prompt, or empty text, no label is added.
  const std::optional<std::string> text = askLabelText_ ? askLabelText_() : std::nullopt;
  if (!text || text->empty()) return;
  SetSelected(measurements_.Add({MeasurementKind::Text, {at}, *text}));
  Changed();
}

void MeasureCanvas::DeleteSelected() {
  if (!measurements_.Delete(selected_)) return;
  // After a deletion the count run's index may be stale, so the run ends.
  countRun_ = -1;
  SetSelected(-1);
  Changed();
}

void MeasureCanvas::Changed() {
  Redraw();
  // true tells the listener that the change is complete, not a move still under way.
  emit MeasurementsChanged(true);
}

} // namespace vexa
