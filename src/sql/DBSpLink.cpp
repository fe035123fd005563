/*
 * Runs single statements and prepared statements on a DBConnect's session. DBSpLink::Call names
 * its parameters :p1, :p2, ... and hands them to Run, which decides from the statement's first
 * word whether rows come back, binds the parameters, executes, and keeps the result in a
 * StatementState that Next, Text, Int and IsNull read; each Run first drops the previous result.
 * On PostgreSQL with streaming on, a row-returning statement becomes a server-side WITH HOLD
 * cursor read in portions of kCursorRows by a repeated FETCH. PreparedStatement keeps its
 * parameter storage across runs and prepares again only when the parameter count or a parameter's
 * text/number kind changes. Client-library errors become SException texts holding the masked
 * statement.
 */
#include "sql/DBSpLink.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <vector>

#include "base/AsciiCase.h"
#include "base/SException.h"
#include "sql/DBConnect.h"
#include "sql/SessionState.h"

namespace sql {

namespace {

// Message form: "Error in DBSpLink::Call('" + masked statement + ")'; " + description, with the
// caller's module and line.
[[noreturn]] void ThrowCallError(const std::string& statement, const std::string& description, const std::string& module,
                                 int line) {
  throw SException("Error in DBSpLink::Call('" + MaskSecrets(statement) + ")'; " + description, module, line);
}
#define THROW_CALL_ERROR(statement, description) ThrowCallError((statement), (description), QV_MODULE, __LINE__)

// Statements that give rows; the others are run without a row to fill
// (some client libraries cannot describe the result of an INSERT).
bool ReturnsRows(const std::string& statement) {
  // Blanks and opening parentheses are skipped first, so "(SELECT ..." and "  with x AS ..." both
  // count as giving rows.
  std::size_t i = 0;
  while (i < statement.size() && (statement[i] == ' ' || statement[i] == '\t' || statement[i] == '\r' ||
                                  statement[i] == '\n' || statement[i] == '(')) {
    ++i;
  }
  const std::string_view rest = std::string_view(statement).substr(i);
  for (const char* word : {"SELECT", "WITH", "PRAGMA", "SHOW", "VALUES", "EXPLAIN", "DESCRIBE"}) {
    const std::size_t n = std::char_traits<char>::length(word);
    // Case-insensitive, and the word must end there: "select*" matches, "selection" does not.
    // INSERT, UPDATE and other words give false.
    if (asciicase::StartsWith(rest, word) &&
        (rest.size() == n || !(std::isalnum(static_cast<unsigned char>(rest[n])) || rest[n] == '_'))) {
      return true;
    }
  }
  return false;
}

// Leading blanks, a sign and decimal digits; no digits gives 0.
std::int64_t DecimalOf(const std::string& text) {
  // Example: " -42abc" gives -42, "12.5" gives 12, "" and "abc" give 0.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + static_cast<unsigned>(text[i] - '0');
  return negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
}

std::string DateTimeText(const std::tm& t) {
  char buffer[64];
  // Writes YYYY-MM-DD HH:MM:SS; struct tm counts years from 1900 and months from 0, hence the two
  // offsets.
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return buffer;
}

std::string DoubleText(double d) {
  // Whole numbers below 9e15 in magnitude print without a fraction: 3.0 gives "3". Others use 15
  // significant digits: 0.1 gives "0.1", 1e20 gives "1e+20".
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) return std::to_string(static_cast<std::int64_t>(d));
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", d);
  return buffer;
}

// Parameter storage whose addresses stay put while the client library holds them.
struct Bindings {
  // Deques do not move existing elements when appended to, so the references given to soci::use
  // stay valid as more parameters are added.
  std::deque<std::string> texts;
  std::deque<long long> ints;
  std::deque<soci::indicator> indicators;
  std::deque<std::string> names;

  // With asKind kInt the value is bound as long long; otherwise as text, an integer becoming its
  // decimal text and any other kind an empty string. A NULL value binds with indicator i_null.
  void Add(soci::statement& st, const std::string& name, const Value& value, Value::Kind asKind) {
    names.push_back(name);
    indicators.push_back(value.IsNull() ? soci::i_null : soci::i_ok);
    if (asKind == Value::Kind::kInt) {
      ints.push_back(value.kind() == Value::Kind::kInt ? value.number() : 0);
      st.exchange(soci::use(ints.back(), indicators.back(), names.back()));
    } else {
      texts.emplace_back(value.kind() == Value::Kind::kText ? std::string(value.text())
                         : value.kind() == Value::Kind::kInt ? std::to_string(value.number())
                                                             : std::string());
      st.exchange(soci::use(texts.back(), indicators.back(), names.back()));
    }
  }
};

}  // namespace

// The result of one Run; DBSpLink owns it and replaces it at the next Run.
struct StatementState {
  SessionState* session = nullptr;
  Bindings bindings;
  std::unique_ptr<soci::statement> statement;
  soci::row row;
  bool withRows = false;
  // Starts true, so Next on a statement without rows returns false at once.
  bool ended = true;
  bool onRow = false;
  std::string cursor;  // PostgreSQL streaming: the server-side cursor the rows come from
  std::vector<std::string> columnNames;
  // Stays -1 for statements that give rows.
  std::int64_t affected = -1;

  // The FETCH statement is released before the cursor is closed; CLOSE frees the server cursor,
  // which WITH HOLD would otherwise keep until the session ends. Errors are swallowed because this
  // runs in a destructor.
  ~StatementState() {
    try {
      statement.reset();
      if (!cursor.empty()) session->session << "CLOSE " + cursor;
    } catch (...) {
    }
  }
};

namespace {
// Rows taken from a streaming cursor at a time.
constexpr int kCursorRows = 500;
}  // namespace

DBSpLink::DBSpLink(DBConnect& connection) : connection_(connection) {}

DBSpLink::~DBSpLink() = default;

void DBSpLink::Call(const std::string& statement, std::initializer_list<Value> params) {
  // The initializer list is viewed as a span; it lives for the whole call.
  Call(statement, std::span<const Value>(params.begin(), params.size()));
}

void DBSpLink::Call(const std::string& statement, std::span<const Value> params) {
  std::vector<NamedValue> named;
  std::vector<std::string> names;
  names.reserve(params.size());
  named.reserve(params.size());
  // Parameters are named p1, p2, ... by position, matching :p1, :p2 in the statement; both vectors
  // were reserved first so appending never reallocates them.
  for (std::size_t i = 0; i < params.size(); ++i) {
    names.push_back("p" + std::to_string(i + 1));
    named.push_back({names.back(), params[i]});
  }
  Run(statement, named);
}

void DBSpLink::CallNamed(const std::string& statement, std::initializer_list<NamedValue> params) {
  Run(statement, std::span<const NamedValue>(params.begin(), params.size()));
}

void DBSpLink::Run(const std::string& statement, std::span<const NamedValue> params) {
  // The previous result, and any cursor it holds, is dropped before the new statement runs.
  state_.reset();
  SessionState& session = connection_.State();
  auto state = std::make_unique<StatementState>();
  state->session = &session;
  state->withRows = ReturnsRows(statement);
  // Streaming needs all three: the switch on, a row-giving statement, and a PostgreSQL session.
  const bool stream = streaming_ && state->withRows && session.kind == BackendTarget::Kind::kPostgres;
  try {
    if (stream) {
      // Rows come in portions from a cursor that lives on the server (WITH
      // HOLD: also outside a transaction), so neither the client's memory nor
      // the connection is tied up: other statements may run between rows.
      static unsigned cursorCount = 0;
      // The counter is shared by every link in the process, giving each cursor its own name:
      // qv_rows_1, qv_rows_2, ...
      const std::string cursor = "qv_rows_" + std::to_string(++cursorCount);
      soci::statement declare(session.session);
      // The parameters are bound to DECLARE, which takes the query; the FETCH below needs none.
      for (const auto& p : params) {
        state->bindings.Add(declare, std::string(p.name), p.value,
                            p.value.kind() == Value::Kind::kInt ? Value::Kind::kInt : Value::Kind::kText);
      }
      declare.alloc();
      declare.prepare("DECLARE " + cursor + " NO SCROLL CURSOR WITH HOLD FOR " + statement);
      declare.define_and_bind();
      declare.execute(true);
      // Recorded only after DECLARE succeeded, so the destructor closes only a cursor that exists.
      state->cursor = cursor;
      state->statement = std::make_unique<soci::statement>(session.session);
      state->statement->exchange(soci::into(state->row));
      state->statement->alloc();
      // The same FETCH of kCursorRows rows is executed again by Next whenever a portion is used
      // up.
      state->statement->prepare("FETCH " + std::to_string(kCursorRows) + " FROM " + cursor);
    } else {
      state->statement = std::make_unique<soci::statement>(session.session);
      for (const auto& p : params) {
        state->bindings.Add(*state->statement, std::string(p.name), p.value,
                            p.value.kind() == Value::Kind::kInt ? Value::Kind::kInt : Value::Kind::kText);
      }
      if (state->withRows) state->statement->exchange(soci::into(state->row));
      state->statement->alloc();
      state->statement->prepare(statement);
    }
    state->statement->define_and_bind();
    if (state->withRows) {
      // Executed without fetching; the first row arrives at the first Next. Column names are
      // copied here so that ColumnIndex can match them without the client library.
      state->statement->execute(false);
      state->ended = false;
      for (std::size_t i = 0; i < state->row.size(); ++i) state->columnNames.push_back(state->row.get_properties(i).get_name());
    } else {
      state->statement->execute(true);
      // Kept for AffectedRows; statements that give rows leave it at -1.
      state->affected = state->statement->get_affected_rows();
    }
  } catch (const std::exception& e) {
    // The description is taken before the state is dropped; state_ was already reset at the start,
    // so after a failure the link holds no result.
    const std::string description = DescribeError(e);
    state.reset();
    THROW_CALL_ERROR(statement, description);
  }
  // Kept for the messages of later Next, Text and Int failures.
  statementText_ = statement;
  state_ = std::move(state);
}

bool DBSpLink::Next() {
  if (!state_ || state_->ended) return false;
  try {
    state_->onRow = state_->statement->fetch();
    // A cursor's portion is used up: the next one.
    if (!state_->onRow && !state_->cursor.empty()) {
      state_->statement->execute(false);  // without data exchange it always answers false
      state_->onRow = state_->statement->fetch();
    }
  } catch (const std::exception& e) {
    // The whole result is dropped, closing any cursor, so later calls to Next return false.
    state_->ended = true;
    state_->onRow = false;
    const std::string description = DescribeError(e);
    state_.reset();
    THROW_CALL_ERROR(statementText_, description);
  }
  // Once the rows are finished, further Next calls return false without asking the client library.
  if (!state_->onRow) state_->ended = true;
  return state_->onRow;
}

// Linear, case-insensitive search over the copied names; the column is looked for before the
// current row is checked, so an unknown name and "no current row" give different messages.
int DBSpLink::ColumnIndex(std::string_view column) const {
  if (!state_ || !state_->withRows) {
    THROW_SEXCEPTION("DBSpLink: no rows to read column '" + std::string(column) + "' from ('" + statementText_ + "')");
  }
  for (std::size_t i = 0; i < state_->columnNames.size(); ++i) {
    if (asciicase::Equals(state_->columnNames[i], column)) {
      if (!state_->onRow) {
        THROW_SEXCEPTION("DBSpLink: no current row to read column '" + std::string(column) + "' from ('" +
                         statementText_ + "')");
      }
      return static_cast<int>(i);
    }
  }
  THROW_SEXCEPTION("DBSpLink: the result of '" + statementText_ + "' has no column '" + std::string(column) + "'");
}

bool DBSpLink::IsNull(std::string_view column) const {
  // ColumnIndex throws first when there is no result, so state_ is not used unchecked.
  return state_->row.get_indicator(static_cast<std::size_t>(ColumnIndex(column))) == soci::i_null;
}

std::string DBSpLink::Text(std::string_view column) const {
  const auto i = static_cast<std::size_t>(ColumnIndex(column));
  const soci::row& row = state_->row;
  // NULL reads as "", the same as an empty string; IsNull tells them apart.
  if (row.get_indicator(i) == soci::i_null) return "";
  try {
    switch (row.get_properties(i).get_data_type()) {
      case soci::dt_string: return row.get<std::string>(i);
      case soci::dt_date: return DateTimeText(row.get<std::tm>(i));
      case soci::dt_double: return DoubleText(row.get<double>(i));
      case soci::dt_integer: return std::to_string(row.get<int>(i));
      case soci::dt_long_long: return std::to_string(row.get<long long>(i));
      case soci::dt_unsigned_long_long: return std::to_string(row.get<unsigned long long>(i));
      default: return row.get<std::string>(i);
    }
  } catch (const std::exception& e) {
    THROW_SEXCEPTION("DBSpLink: column '" + std::string(column) + "' of '" + statementText_ +
                     "' cannot be read as text; " + DescribeError(e));
  }
}

std::int64_t DBSpLink::Int(std::string_view column) const {
  const auto i = static_cast<std::size_t>(ColumnIndex(column));
  const soci::row& row = state_->row;
  // NULL reads as 0.
  if (row.get_indicator(i) == soci::i_null) return 0;
  try {
    switch (row.get_properties(i).get_data_type()) {
      case soci::dt_integer: return row.get<int>(i);
      case soci::dt_long_long: return row.get<long long>(i);
      case soci::dt_unsigned_long_long: return static_cast<std::int64_t>(row.get<unsigned long long>(i));
      case soci::dt_double: {
        const double d = row.get<double>(i);
        // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2; NaN, infinities and magnitudes
        // from 9.2e18 give 0.
        return std::isfinite(d) && std::fabs(d) < 9.2e18 ? static_cast<std::int64_t>(d) : 0;
      }
      case soci::dt_date: return 0;
      // Text and other types go through DecimalOf, so "12.5" gives 12 and "abc" gives 0.
      default: return DecimalOf(row.get<std::string>(i));
    }
  } catch (const std::exception& e) {
    THROW_SEXCEPTION("DBSpLink: column '" + std::string(column) + "' of '" + statementText_ +
                     "' cannot be read as a number; " + DescribeError(e));
  }
}

// 0 without a result, and also for statements that give no rows, since no names were copied for
// them.
int DBSpLink::ColumnCount() const { return state_ ? static_cast<int>(state_->columnNames.size()) : 0; }

std::string DBSpLink::ColumnName(int index) const {
  if (!state_ || index < 0 || index >= ColumnCount()) return "";
  return state_->columnNames[static_cast<std::size_t>(index)];
}

// -1 before any Run and for statements that give rows.
std::int64_t DBSpLink::AffectedRows() const { return state_ ? state_->affected : -1; }

// Prepared statements.

struct PreparedState {
  // Bound storage: deques keep the addresses the client library holds.
  std::deque<std::string> texts;
  // These deques and vectors run in parallel, indexed by parameter position from 0, so position i
  // binds :p(i+1).
  std::deque<long long> ints;
  std::deque<soci::indicator> indicators;
  std::deque<std::string> names;
  std::vector<Value::Kind> kinds;  // kText or kInt
  // Whether each parameter has been given a value since the statement object was made.
  std::vector<bool> set;
  // The kinds at the last preparation; Run compares them with kinds to decide whether to prepare
  // again.
  std::vector<Value::Kind> boundKinds;
  std::unique_ptr<soci::statement> statement;
  std::int64_t affected = -1;
};

PreparedStatement::PreparedStatement(DBConnect& connection, const std::string& statement)
    : connection_(connection), statement_(statement), state_(std::make_unique<PreparedState>()) {
  connection_.State();  // a closed connection fails here, not at the first run
}

PreparedStatement::~PreparedStatement() {
  try {
    // Dropping the state releases the client-library statement; any error is swallowed in the
    // destructor.
    state_.reset();
  } catch (...) {
  }
}

// Indexes count from 1. Setting index 3 first also creates p1 and p2 as unset NULL texts, and Run
// refuses until they are set.
void PreparedStatement::Set(int index, const Value& value) {
  if (index < 1) THROW_SEXCEPTION("PreparedStatement: parameter index " + std::to_string(index) + " is below 1");
  const auto i = static_cast<std::size_t>(index - 1);
  PreparedState& s = *state_;
  // Appending to the deques keeps the addresses already bound to a prepared statement valid; the
  // longer kinds then differs from boundKinds, so Run prepares again.
  while (s.kinds.size() <= i) {
    s.texts.emplace_back();
    s.ints.push_back(0);
    s.indicators.push_back(soci::i_null);
    s.names.push_back("p" + std::to_string(s.kinds.size() + 1));
    s.kinds.push_back(Value::Kind::kText);
    s.set.push_back(false);
  }
  s.set[i] = true;
  s.indicators[i] = value.IsNull() ? soci::i_null : soci::i_ok;
  // A NULL keeps the kind the parameter had, so that it does not force a new preparation.
  if (value.kind() == Value::Kind::kText) {
    s.kinds[i] = Value::Kind::kText;
    s.texts[i].assign(value.text());
  } else if (value.kind() == Value::Kind::kInt) {
    s.kinds[i] = Value::Kind::kInt;
    s.ints[i] = value.number();
  }
}

// Sets 1 to values.size(); parameters set earlier beyond that keep their values.
void PreparedStatement::SetAll(std::span<const Value> values) {
  for (std::size_t i = 0; i < values.size(); ++i) Set(static_cast<int>(i + 1), values[i]);
}

void PreparedStatement::Run() {
  PreparedState& s = *state_;
  SessionState& session = connection_.State();
  // Every parameter up to the highest index set must have a value before anything is executed.
  for (std::size_t i = 0; i < s.set.size(); ++i) {
    if (!s.set[i]) THROW_CALL_ERROR(statement_, "parameter :p" + std::to_string(i + 1) + " has no value");
  }
  try {
    // Prepared on the first run or after a kind change; otherwise the existing statement runs
    // again with the new values, which Set wrote into the bound storage.
    if (!s.statement || s.kinds != s.boundKinds) {
      // The client library fixes each parameter's type when the statement is
      // prepared: a parameter that changes between text and number needs a
      // new preparation.
      s.statement.reset();
      s.boundKinds.clear();
      s.statement = std::make_unique<soci::statement>(session.session);
      for (std::size_t i = 0; i < s.kinds.size(); ++i) {
        if (s.kinds[i] == Value::Kind::kInt) s.statement->exchange(soci::use(s.ints[i], s.indicators[i], s.names[i]));
        else s.statement->exchange(soci::use(s.texts[i], s.indicators[i], s.names[i]));
      }
      s.statement->alloc();
      s.statement->prepare(statement_);
      s.statement->define_and_bind();
      s.boundKinds = s.kinds;
    }
    // Executes once with the bound values; no rows are read.
    s.statement->execute(true);
    s.affected = s.statement->get_affected_rows();
  } catch (const std::exception& e) {
    const std::string description = DescribeError(e);
    // The statement is dropped so that the next Run prepares it anew.
    s.statement.reset();
    s.boundKinds.clear();
    THROW_CALL_ERROR(statement_, description);
  }
}

// -1 until a run has succeeded.
std::int64_t PreparedStatement::AffectedRows() const { return state_->affected; }

}  // namespace sql
