// The Log View: one read-only text in a fixed-pitch font, replaced as a whole
// by the other views.
#pragma once

#include <QWidget>
#include <string>

class QPlainTextEdit;

class LogViewWidget : public QWidget {
  Q_OBJECT

 public:
  explicit LogViewWidget(QWidget* parent = nullptr);
  void SetText(const std::string& text);
  QString Text() const;

 private:
  QPlainTextEdit* text_ = nullptr;
};
