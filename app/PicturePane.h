#pragma once
// PicturePane: a pane showing one picture at its top-left corner, or scaled to the pane's size
// once stretching is on.
#include <QImage>
#include <QWidget>

namespace vexa {

class PicturePane : public QWidget {
  Q_OBJECT
public:
  explicit PicturePane(QWidget* parent = nullptr) : QWidget(parent) {}
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }
  void SetStretch(bool stretch);
  bool Stretch() const { return stretch_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QImage picture_;
  bool stretch_ = false;
};

} // namespace vexa
