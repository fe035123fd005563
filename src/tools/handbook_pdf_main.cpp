// handbook-pdf: makes the user handbook PDF from its Markdown chapters at build
// time.
//
//   handbook-pdf OUTPUT.pdf TITLE SUBTITLE CHAPTER.md...
//
// The title page holds TITLE and SUBTITLE; every chapter starts on a new A4
// page and the pages are numbered. Prints the title of each chapter (its
// first-level headings) on standard output, one a line. The file is replaced
// only when the whole PDF was written. Exit code 0 on success, 1 when a
// chapter cannot be read or the PDF cannot be written, 2 for a wrong call.
// Needs no display: without QT_QPA_PLATFORM it uses the offscreen platform.
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>

namespace {

int Fail(const QString& text, int code) {
  std::fprintf(stderr, "handbook-pdf: %s\n", text.toLocal8Bit().constData());
  return code;
}

// Every first-level heading but the title page's starts a page.
QStringList BreakBeforeChapters(QTextDocument& document) {
  QStringList titles;
  bool titlePage = true;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (block.blockFormat().headingLevel() != 1) continue;
    if (titlePage) {
      titlePage = false;
      continue;
    }
    titles << block.text();
    QTextBlockFormat format;
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(block).mergeBlockFormat(format);
  }
  return titles;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return Fail(QStringLiteral("usage: handbook-pdf OUTPUT.pdf TITLE SUBTITLE CHAPTER.md..."), 2);
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);

  const QString output = QFile::decodeName(argv[1]);
  QString markdown = QStringLiteral("# %1\n\n%2\n\n").arg(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]));
  for (int i = 4; i < argc; ++i) {
    QFile chapter(QFile::decodeName(argv[i]));
    if (!chapter.open(QIODevice::ReadOnly)) {
      return Fail(QStringLiteral("can't read %1: %2").arg(chapter.fileName(), chapter.errorString()), 1);
    }
    markdown += QString::fromUtf8(chapter.readAll()) + QStringLiteral("\n\n");
  }

  QTextDocument document;
  document.setMarkdown(markdown);
  QFont body = document.defaultFont();
  body.setPointSize(10);
  document.setDefaultFont(body);
  const QStringList titles = BreakBeforeChapters(document);
  if (titles.isEmpty()) return Fail(QStringLiteral("the chapters have no first-level heading"), 1);

  QSaveFile file(output);
  if (!file.open(QIODevice::WriteOnly)) {
    return Fail(QStringLiteral("can't write %1: %2").arg(output, file.errorString()), 1);
  }
  {
    QPdfWriter writer(&file);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    writer.setTitle(QString::fromUtf8(argv[2]));
    writer.setCreator(QStringLiteral("handbook-pdf"));
    // A document without its own page size is laid out on the writer's pages
    // with margins and page numbers.
    document.print(&writer);
  }
  if (!file.commit()) return Fail(QStringLiteral("can't write %1: %2").arg(output, file.errorString()), 1);
  for (const QString& title : titles) std::printf("%s\n", title.toUtf8().constData());
  return 0;
}
