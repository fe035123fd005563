// Helpers of the Import View window tests: message files made in the test's
// folder and waiting for the page's import while the event loop runs.
#pragma once

#include <QString>
#include <functional>
#include <string>

class ImportViewWidget;

namespace importviewtest {

// Two valid messages (MT103, MT940) and an MT103 without its mandatory 23B:
// 3 messages, 1 rejected.
std::string MixedFile();
// The valid MT103 count times.
std::string RepeatedFile(int count);

// Runs the event loop until done() or timeoutMs passed; done() at the end.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 60000);
// Until the page's import has ended.
bool WaitIdle(ImportViewWidget& page, int timeoutMs = 60000);

// The file list as the page shows it: "name|status|count|rejects" per row
// (the file's name without its folder).
QStringList ShownRows(const ImportViewWidget& page);

}  // namespace importviewtest
