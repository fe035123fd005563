// A label that acts as a web link: underlined, blue until it has been opened
// once, purple after, the highlight colour while the mouse is over it; a hand
// cursor and the address as its tool tip. A left click opens the address;
// when that fails the label beeps and shows a warning.
#pragma once

#include <QColor>
#include <QLabel>
#include <QUrl>
#include <functional>

class HyperlinkLabel : public QLabel {
  Q_OBJECT

 public:
  // Opens the address; false when no application took it.
  using Opener = std::function<bool(const QUrl&)>;

  static const QColor kLinkColour;     // not used yet
  static const QColor kVisitedColour;  // opened once

  explicit HyperlinkLabel(const QString& address, QWidget* parent = nullptr);

  // The desktop's browser unless replaced (tests).
  void SetOpener(Opener opener) { opener_ = std::move(opener); }
  // What a click does.
  void Follow();

  bool Visited() const { return visited_; }
  bool Hovered() const { return hovered_; }
  QColor TextColour() const;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void ApplyColour();

  QUrl url_;
  Opener opener_;
  bool visited_ = false;
  bool hovered_ = false;
};
