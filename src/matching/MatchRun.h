// RunMatch: one comparison of a master and a compare selection of stored
// imports.
//
// Steps: the counters start at 0; an empty master selection shows "Please
// select first a Master Import.", else an empty compare selection "Please
// select first a Compare Import.", and the run stops. The match key
// definitions are loaded; each selection's imports are loaded one after the
// other into one set (messages in selection order) and every message gets its
// match key computed anew. The compare set loads on a thread of its own,
// through a second connection to the same database, while the master set
// loads (a run is mostly loading; the parsed model's shared texts are
// interned under a lock); the match keys are computed afterwards on the
// calling thread. The basic header text it is computed from is the
// one the document loader rebuilds from the stored header values
// (xml/XmlLoadHeaders.h): the layout of the raw block as stored ("{1:",
// application identifier, service identifier, LT address, session number,
// sequence number, "}"), so that a BasicHeader key part captures the same
// text in a run as when the message was stored. The match rules are
// loaded (MatchRuleFile, else tMatchRules), the attribute keys of the master
// and then the compare set computed. Then the view is built through the
// buildView hook (without one every shown message is compared and counted),
// and the summary "Match import %s with import %s.\nMessage Count: %d\n
// Difference Count: %d\nWarning Count: %d\n\n" goes to the summary hook and,
// line by line, to the application log.
//
// Status reports (the texts of matchtext) go to the status hook; "" clears
// the status at the end of every run, complete or not.
//
// Failures end the run cleanly (completed == false, no summary): an import
// that is no longer stored or a database failure (SException: its message as
// a warning), a match rule file that cannot be opened (likewise), a rule or
// key expression that does not compile or cannot be evaluated (the warning
// of the match keys and rules).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "matching/MatchComparer.h"
#include "matching/MatchData.h"
#include "matching/MatchTypes.h"

namespace sql {
class DBInterface;
}

namespace matching {

struct MatchRunOptions {
  MatchSide side = MatchSide::kMasterRows;
  bool showMatched = true;
  bool showUnmatched = false;
  LineTextOptions text;
  DisplayFormats formats;
};

struct MatchRunHooks {
  std::function<void(std::string_view)> status;
  std::function<void(bool)> busy;  // the wait cursor
  // Step 8: fills the view, calling IsShown and CompareLine, and adds the
  // counters of every listed message (MatchData::rowCounters) to counters.
  std::function<void(MatchData&, const MatchComparer&, const MatchRunOptions&, MatchCounters&)> buildView;
  std::function<void(const std::string&)> summary;
  // The comparison to use; the indexed one by default.
  std::function<std::unique_ptr<MatchComparer>(const MatchData&)> makeComparer;
};

struct MatchRunResult {
  bool completed = false;
  MatchCounters counters;
  std::string summary;
  std::unique_ptr<MatchData> data;
  std::unique_ptr<MatchComparer> comparer;  // over *data
};

MatchRunResult RunMatch(sql::DBInterface& db, const MatchSelection& master, const MatchSelection& compare,
                        const MatchRunOptions& options, const MatchRunHooks& hooks = {});

// The view-less step 8: compares every line of every shown message, in grid
// order, and counts.
void CompareAll(MatchData& data, const MatchComparer& comparer, const MatchRunOptions& options,
                MatchCounters& counters);

std::string MatchSummaryText(const std::string& masterText, const std::string& compareText,
                             const MatchCounters& counters);

}  // namespace matching
