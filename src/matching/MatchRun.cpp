/*
 * Runs one import comparison from start to end. RunMatch checks both selections, loads the two
 * sets (the compare set on a second connection and thread when one opens), then computes match
 * keys, rules and attribute keys, and hands a comparer over the data to the buildView hook or to
 * CompareAll. The hooks carry the status texts, the wait cursor and the summary. MatchData lives
 * on the heap, so the comparer's reference to it still holds after both move into the result.
 */
#include "matching/MatchRun.h"

#include <cstdio>
#include <exception>
#include <thread>
#include <utility>

#include "base/AppLog.h"
#include "base/MessageBox.h"
#include "base/Regex.h"
#include "base/SException.h"
#include "db/ImportReader.h"
#include "sql/DBInterface.h"
#include "keys/MatchKeyDefinitions.h"
#include "matching/IndexedComparer.h"
#include "matching/MatchRuleTable.h"
#include "model/SwiftParsedMessage.h"

namespace matching {

namespace {

// Each hook is optional; an empty one is skipped.
void Report(const MatchRunHooks& hooks, std::string_view text) {
  if (hooks.status) hooks.status(text);
}

// Clears the status and the wait cursor however the run ends.
struct RunEnd {
  const MatchRunHooks& hooks;
  ~RunEnd() {
    if (hooks.status) hooks.status({});
    if (hooks.busy) hooks.busy(false);
  }
};

// The set's importId and fileName are taken from every import loaded while the set is still empty,
// so the first import that brings messages keeps them.
void LoadSet(sql::DBInterface& db, const MatchSelection& selection, MatchSet& set) {
  db::ImportReader reader(db);
  for (const std::string& id : selection.importIds) {
    SwiftImport loaded = reader.LoadImport(id);
    if (set.import.messages.empty()) {
      set.import.importId = loaded.importId;
      set.import.fileName = loaded.fileName;
    }
    set.import.messages.reserve(set.import.messages.size() + loaded.messages.size());
    for (SwiftParsedMessage& message : loaded.messages) {
      // Each message's XML text is emptied before the move, so the set keeps only the parsed form.
      message.xmlText = std::string();
      set.import.messages.push_back(std::move(message));
    }
  }
}

// On the calling thread: a key expression that cannot be evaluated shows its
// warning through the presenter.
void ComputeMatchKeys(const keys::MatchKeyDefinitions& definitions, MatchSet& set) {
  for (SwiftParsedMessage& message : set.import.messages) definitions.SetMatchKey(message);
}

// Loads the compare set on a thread of its own, through a second connection
// to the same database, while the master set loads on the calling thread:
// loading is most of a run. Without a second connection, one after the other.
void LoadBothSets(sql::DBInterface& db, const MatchSelection& master, const MatchSelection& compare, MatchData& data,
                  const MatchRunHooks& hooks) {
  // A second connection is made only when the first has a connection string and the new one
  // connects; otherwise second stays null.
  std::unique_ptr<sql::DBInterface> second;
  if (!db.ConnectionString().empty()) {
    second = std::make_unique<sql::DBInterface>(db.ConnectionString(), db.CommandTimeout());
    if (!second->IsConnected()) second.reset();
  }
  Report(hooks, matchtext::kLoadingMaster);
  if (!second) {
    LoadSet(db, master, data.master);
    Report(hooks, matchtext::kLoadingCompare);
    LoadSet(db, compare, data.compare);
    return;
  }
  std::exception_ptr failure;
  // An exception cannot cross threads, so the loader stores it in failure and the calling thread
  // rethrows it after the join.
  std::thread loader([&] {
    try {
      LoadSet(*second, compare, data.compare);
    } catch (...) {
      failure = std::current_exception();
    }
  });
  try {
    LoadSet(db, master, data.master);
  } catch (...) {
    // The loader must be joined before rethrowing, because destroying a joinable std::thread calls
    // std::terminate; its own failure is then dropped.
    loader.join();
    throw;
  }
  // This status appears once the master set is done; the compare set may still be loading.
  Report(hooks, matchtext::kLoadingCompare);
  loader.join();
  if (failure) std::rethrow_exception(failure);
}

// Recurses into sequences and compares every line of every field, summing each line's increments
// into the message's counters.
void CompareItems(const ItemRange& items, std::uint32_t message, const MatchComparer& comparer,
                  MessageCounters& counters) {
  for (const MessageItem item : items) {
    if (const auto sequence = item.AsSequence()) {
      CompareItems(sequence->children(), message, comparer, counters);
    } else if (const auto field = item.AsField()) {
      for (const FieldLine line : field->lines()) {
        const LineComparison c = comparer.CompareLine(message, line);
        counters.differences += c.differences;
        counters.warnings += c.warnings;
      }
    }
  }
}

}  // namespace

// For counters 2, 1, 0 the lines read "Message Count: 2", "Difference Count: 1" and "Warning
// Count: 0", followed by an empty line.
std::string MatchSummaryText(const std::string& masterText, const std::string& compareText,
                             const MatchCounters& counters) {
  std::string text = "Match import " + masterText + " with import " + compareText + ".\n";
  text += "Message Count: " + std::to_string(counters.messages) + "\n";
  text += "Difference Count: " + std::to_string(counters.differences) + "\n";
  text += "Warning Count: " + std::to_string(counters.warnings) + "\n\n";
  return text;
}

void CompareAll(MatchData& data, const MatchComparer& comparer, const MatchRunOptions& options,
                MatchCounters& counters) {
  const MatchSet& rows = data.Rows();
  data.rowCounters.assign(rows.size(), MessageCounters{});
  for (std::uint32_t m = 0; m < rows.size(); ++m) {
    // Messages that are not shown keep zero counters; the totals are added to counters, not reset.
    if (!IsShown(comparer, m, options.showMatched, options.showUnmatched)) continue;
    MessageCounters& mc = data.rowCounters[m];
    mc = MessageCounters{};
    CompareItems(rows.Message(m).items(), m, comparer, mc);
    counters.differences += mc.differences;
    counters.warnings += mc.warnings;
    ++counters.messages;
  }
}

MatchRunResult RunMatch(sql::DBInterface& db, const MatchSelection& master, const MatchSelection& compare,
                        const MatchRunOptions& options, const MatchRunHooks& hooks) {
  MatchRunResult result;
  // busy(true) comes before RunEnd, so its destructor resets the cursor on every return, including
  // the two selection warnings.
  if (hooks.busy) hooks.busy(true);
  const RunEnd end{hooks};
  if (master.text.empty() || master.importIds.empty()) {
    ShowWarning(std::string(matchtext::kSelectMaster));
    return result;
  }
  if (compare.text.empty() || compare.importIds.empty()) {
    ShowWarning(std::string(matchtext::kSelectCompare));
    return result;
  }
  auto data = std::make_unique<MatchData>();
  data->masterSelection = master;
  data->compareSelection = compare;
  data->side = options.side;
  data->format = LineTextFormat{options.text, options.formats};
  try {
    keys::MatchKeyDefinitions definitions;
    definitions.Load();
    // Both sets are fully loaded before any match key is computed.
    LoadBothSets(db, master, compare, *data, hooks);
    ComputeMatchKeys(definitions, data->master);
    ComputeMatchKeys(definitions, data->compare);
    LoadMatchRules(db, data->rules);
    // A rule left out would change what matches: the run stops on it (its
    // warning has been shown).
    if (data->rules.rejected() > 0) return result;
    Report(hooks, matchtext::kAttributeStep1);
    ComputeAttributeKeys(data->master);
    Report(hooks, matchtext::kAttributeStep2);
    ComputeAttributeKeys(data->compare);
    Report(hooks, matchtext::kUpdateGrid);
    std::unique_ptr<MatchComparer> comparer =
        hooks.makeComparer ? hooks.makeComparer(*data) : std::make_unique<IndexedComparer>(*data);
    // The row counters are sized to the row set before buildView, which fills them for each listed
    // message.
    data->rowCounters.assign(data->Rows().size(), MessageCounters{});
    if (hooks.buildView) {
      hooks.buildView(*data, *comparer, options, result.counters);
    } else {
      CompareAll(*data, *comparer, options, result.counters);
    }
    result.comparer = std::move(comparer);
  } catch (const SException& e) {
    ShowWarning(e.Message());
    result.counters = MatchCounters{};
    return result;
  } catch (const RegexError&) {
    // The match keys and rules have shown the warning.
    result.counters = MatchCounters{};
    return result;
  }
  result.data = std::move(data);
  result.summary = MatchSummaryText(master.text, compare.text, result.counters);
  // Writes the summary to the log one line at a time and skips empty lines, so the trailing "\n\n"
  // adds none.
  std::size_t start = 0;
  while (start < result.summary.size()) {
    const std::size_t end_of_line = result.summary.find('\n', start);
    const std::string line = result.summary.substr(start, end_of_line - start);
    if (!line.empty()) AppLog::Instance().Write(line);
    if (end_of_line == std::string::npos) break;
    start = end_of_line + 1;
  }
  if (hooks.summary) hooks.summary(result.summary);
  result.completed = true;
  return result;
}

}  // namespace matching
