#pragma once
// MeasureCanvas: one picture, fitted to the widget or zoomed and panned, its pixels shown as they
// are when enlarged, with the measurements of a MeasurementSet drawn over it. The mouse makes and
// moves measurements with the chosen tool; the wheel and the keys +, -, 1 and 0 zoom; the middle
// button, or space held with the left one, pans.
#include <QImage>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "measure/Measurement.h"
#include "measure/MeasurementResults.h"
#include "measure/MeasurementSet.h"

namespace vexa {

class MeasureCanvas : public QWidget {
  Q_OBJECT
public:
  // The text of a new label, asked when the text tool is clicked; nothing to make none.
  using AskLabelText = std::function<std::optional<std::string>()>;

  MeasureCanvas(MeasurementSet& measurements, AskLabelText askLabelText, QWidget* parent);

  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }
  // The labels' values: rows of ResultRows for the set's measurements.
  void SetRows(std::vector<ResultRow> rows, char decimalSeparator);
  // The tool that clicks make; none selects and moves points only.
  void SetTool(std::optional<MeasurementKind> tool);
  // The measurement shown highlighted (an index, or -1).
  void SetSelected(int index);
  int Selected() const { return selected_; }
  // Ends a measurement under way: a polyline of two points or more is kept, a count run ends.
  void FinishPending();
  // Deletes the selected measurement, if one is.
  void DeleteSelected();

  double Zoom() const { return zoom_; }
  void ZoomBy(double factor);
  // One step of the wheel, in or out.
  void ZoomIn();
  void ZoomOut();
  void ShowActualSize();
  void FitToWindow();
  // While held, a resize keeps the zoom and where the picture lies on the widget.
  void HoldView(bool hold) { viewHeld_ = hold; }
  // Where a point of the widget lies on the picture, and back.
  QPointF ToPicture(QPointF widgetPoint) const;
  QPointF ToWidget(PicturePoint picturePoint) const;

signals:
  // The set changed (a measurement made, moved, labelled or deleted); settled is false while a
  // point is being dragged and true once the change is done.
  void MeasurementsChanged(bool settled);
  void SelectionChanged(int index);
  void ZoomChanged(double zoom);
  // A circle's three points were put on one line: no circle is made, or the point not moved.
  void CircleOnALine();

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

private:
  // The pixel centre under a point of the widget, inside the picture.
  PicturePoint PixelAt(QPointF widgetPoint) const;
  void ZoomAround(double zoom, QPointF widgetPoint);
  void StartDrawing(PicturePoint at);
  void AddPendingPoint(PicturePoint at);
  void CommitPending();
  void MoveDraggedPoint(PicturePoint to);
  void AddCountMark(PicturePoint at);
  void AddLabel(PicturePoint at);
  // The centre of the screen pixel under a point of the widget.
  QPointF ScreenPixelCentre(QPointF widgetPoint) const;
  void Changed();
  // The picture and the measurements are drawn anew at the next paint.
  void Redraw();
  void PaintPicture(QPainter& painter) const;
  void DrawView();
  void PaintPending(QPainter& painter) const;

  MeasurementSet& measurements_;
  AskLabelText askLabelText_;
  QImage picture_;
  std::vector<ResultRow> rows_;
  char decimalSeparator_ = '.';
  std::optional<MeasurementKind> tool_;
  int selected_ = -1;

  double zoom_ = 1.0;
  QPointF origin_; // where the picture's top left corner lies on the widget
  bool fitted_ = true;
  bool viewHeld_ = false;

  // A measurement being made: its points so far, and where the mouse is.
  std::optional<Measurement> pending_;
  PicturePoint hover_;
  // The count measurement that marks go to while the count tool is on, or -1.
  int countRun_ = -1;
  std::optional<PointRef> dragging_;
  bool spaceHeld_ = false;
  std::optional<QPointF> panFrom_;
  // The picture with its measurements as last drawn, the size of the widget: a repaint that
  // changes nothing of them only copies it.
  QImage view_;
  bool viewStale_ = true;
};

} // namespace vexa
