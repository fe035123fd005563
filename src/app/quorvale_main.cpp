// The program: start-up, then the batch run or the window.
#include "app/AppCodeTables.h"
#include "app/Application.h"
#ifdef QV_HAVE_WINDOW
#include "ui/qt/RunMainWindow.h"
#endif

int main(int argc, char** argv) {
#ifdef QV_HAVE_WINDOW
  const WindowRunner window = [](const WindowStart& start) {
    WindowContext context;
    context.commandLine = start.commandLine;
    context.ruleSource = start.ruleSource;
    context.release = start.release;
    context.messageFilePath = start.messageFilePath;
    context.swiftCodes = &ApplicationCodeTables().swiftCodes;
    context.qualifierCodes = &ApplicationCodeTables().qualifierCodes;
    context.exceptionText = &ApplicationExceptionText;
    context.reloadCodeTables = &LoadCodeTablesFromFormatDatabase;
    for (const WindowStart::Message& message : start.messages) {
      context.startupMessages.push_back({message.text, message.caption, message.style});
    }
    context.fatal = start.fatal;
    return RunMainWindow(start.argc, start.argv, context);
  };
  return RunApplication(argc, argv, window);
#else
  return RunApplication(argc, argv);
#endif
}
