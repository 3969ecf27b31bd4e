#include "engine/prefs/pref_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <system_error>
#include <utility>

#include "engine/core/integer_text.h"
#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Stored in `PRAGMA user_version`; a database with another number is not ours.
constexpr int kSchemaVersion = 1;
// A second game instance may hold the write lock for a moment; waiting longer would stall a frame.
constexpr int kBusyTimeoutMs = 200;
constexpr int kMaxAsideAttempts = 10000;

// STRICT keeps SQLite from converting values behind our back; the CHECK makes every row hold
// exactly one of the two types, so the type of a key is the column that is not NULL.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS prefs("
    " key TEXT PRIMARY KEY NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT,"
    " CHECK ((int_value IS NULL) <> (text_value IS NULL))"
    ") STRICT, WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
constexpr std::array<const char*, 3> kExpectedColumns = {"key", "int_value", "text_value"};

// Files SQLite keeps beside the database. A stale log or journal left next to a fresh database
// would be replayed into it, so they travel with the main file when it is moved aside.
constexpr std::array<const char*, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

enum class OpenOutcome {
    Ok,
    CannotWrite,  // writing is refused (permissions, a read-only folder): try to open it read-only
    WriteFailed,  // writing was tried and failed (a full disk, an I/O error): the same
    Unusable,     // corrupt, or not a store of ours: move it aside
    Unavailable,  // anything else (locked, unreadable): leave the file alone
};

bool worthOpeningReadOnly(OpenOutcome outcome) {
    return outcome == OpenOutcome::CannotWrite || outcome == OpenOutcome::WriteFailed;
}

struct OpenStatus {
    OpenOutcome outcome = OpenOutcome::Ok;
    std::string reason;
};

// Only a file that SQLite itself calls damaged or foreign is moved aside; a good save that is
// merely locked or write-protected today must still be there tomorrow.
OpenOutcome classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return OpenOutcome::Unusable;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            return OpenOutcome::CannotWrite;
        // A full disk shows as either: SQLite's shared-memory file beside a write-ahead-log
        // store cannot grow (an I/O error), or a page cannot be written.
        case SQLITE_FULL:
        case SQLITE_IOERR:
            return OpenOutcome::WriteFailed;
        default:  // SQLITE_BUSY, SQLITE_LOCKED, SQLITE_NOMEM, ...
            return OpenOutcome::Unavailable;
    }
}

// How a connection opens its file, tried in this order until one can read the store.
enum class Access {
    ReadWrite,
    ReadOnly,
    // A write-ahead-log store in a folder that cannot be written cannot be read any other way:
    // SQLite needs to make its shared-memory file beside it. Immutable skips that (and the log).
    Immutable,
};

// A "file:" URI for `path`; '?', '#' and '%' would otherwise read as URI syntax.
std::string immutableUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = !path.empty() && path.front() == '/' ? "file://" : "file:";
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '/' || c == '.' || c == '-' || c == '_' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        }
    }
    return uri + "?mode=ro&immutable=1";
}

OpenStatus failure(sqlite3* db, int rc) {
    return {classify(rc), db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
}

// Resets the statement when the call using it ends, so no read snapshot or lock outlives the
// call and no bound pointer to the caller's text stays behind.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* statement_;
};

// An empty string_view may carry a null pointer, which SQLite would store as NULL.
int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    const char* data = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// The column's text without a copy; valid until the statement steps or resets.
std::string_view columnView(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr)
        return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr)
        return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

int clampToInt(sqlite3_int64 value) {
    return static_cast<int>(std::clamp<sqlite3_int64>(value, INT_MIN, INT_MAX));
}

struct QueryResult {
    int rc = SQLITE_OK;  // SQLITE_OK when the query ran (with or without a row)
    bool hasRow = false;
    std::string text;
    sqlite3_int64 number = 0;
};

// Runs a fixed query (never built from data) and keeps the first column of its first row.
QueryResult querySingle(sqlite3* db, const char* sql) {
    QueryResult result;
    sqlite3_stmt* statement = nullptr;
    result.rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (result.rc != SQLITE_OK)
        return result;
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        result.hasRow = true;
        result.text = columnText(statement, 0);
        result.number = sqlite3_column_int64(statement, 0);
        result.rc = SQLITE_OK;
    } else {
        result.rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    sqlite3_finalize(statement);
    return result;
}

bool pathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// First free `<path>.corrupt-<N>`, checked together with its companions so nothing is overwritten.
std::string freeAsideName(const std::string& path) {
    for (int n = 1; n <= kMaxAsideAttempts; ++n) {
        std::string candidate = path + ".corrupt-" + std::to_string(n);
        bool taken = pathExists(candidate);
        for (const char* suffix : kCompanionSuffixes)
            taken = taken || pathExists(candidate + suffix);
        if (!taken)
            return candidate;
    }
    return {};
}

// Moves the database and its companions aside; returns the new name, or "" when the path must
// not be reused (nothing is ever deleted).
std::string moveAside(const std::string& path) {
    std::string aside = freeAsideName(path);
    if (aside.empty()) {
        Log::error("prefs: no free name to move '" + path + "' aside");
        return {};
    }
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        Log::error("prefs: could not move '" + path + "' aside to '" + aside +
                   "': " + ec.message());
        return {};
    }
    for (const char* suffix : kCompanionSuffixes) {
        std::string companion = path + suffix;
        if (!pathExists(companion))
            continue;
        fs::rename(companion, aside + suffix, ec);
        if (ec) {
            Log::error("prefs: moved '" + path + "' aside to '" + aside + "' but could not move '" +
                       companion + "': " + ec.message());
            return {};
        }
    }
    return aside;
}

}  // namespace

struct PrefStore::Connection {
    std::string label;  // for messages: the file, or "memory"
    sqlite3* db = nullptr;
    bool readOnly = false;
    // Opened read-only because writing failed (see PrefStore::writeFailedAtOpen).
    bool writeFailedAtOpen = false;
    // A write to a writable store failed after the opening (see PrefStore::writeFailed).
    bool writeFailedSinceOpen = false;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* putInt = nullptr;
    sqlite3_stmt* putText = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    sqlite3_stmt* list = nullptr;
    // Inside writeTogether: how deep, and whether a write inside has failed.
    int batchDepth = 0;
    mutable bool batchFailed = false;
    // Keys whose text was read as an int and is not a number: said once, until rewritten.
    std::set<std::string, std::less<>> textNotNumber;

    explicit Connection(std::string name) : label(std::move(name)) {}
    ~Connection() {
        for (sqlite3_stmt* statement : {get, putInt, putText, remove, removeAll, list})
            sqlite3_finalize(statement);
        sqlite3_close_v2(db);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    static std::unique_ptr<Connection> openFile(const std::string& path);
    static std::unique_ptr<Connection> openMemory();

    OpenStatus open(const std::string& file, bool onDisk, Access access);
    OpenStatus checkIntegrity();
    OpenStatus checkSchema(bool& fresh);
    OpenStatus checkWritable();
    void configureJournal();
    OpenStatus prepareStatements();

    // Runs a write statement whose parameters are bound; logs and returns false on failure.
    bool runWrite(sqlite3_stmt* statement, std::string_view action, std::string_view key);
    // The int a key's text stands for (see PrefStore::getInt).
    int textAsInt(std::string_view key, std::string_view text);
    void logFailure(std::string_view action, std::string_view key) const;
    // A store opened read-only refuses every write by design; only a writable one's failure
    // is a fault of the run.
    void noteWriteFailure() { writeFailedSinceOpen = writeFailedSinceOpen || !readOnly; }
};

std::unique_ptr<PrefStore::Connection> PrefStore::Connection::openFile(const std::string& path) {
    const std::string fallback = "; keeping prefs in memory for this run";
    if (path.empty()) {
        Log::error("prefs: no database path given" + fallback);
        return nullptr;
    }
    const fs::path file(path);
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            Log::error("prefs: cannot create the folder for '" + path + "': " + ec.message() +
                       fallback);
            return nullptr;
        }
    }
    const fs::file_status status = fs::status(file, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        Log::error("prefs: '" + path + "' exists but is not a regular file" + fallback);
        return nullptr;
    }

    auto connection = std::make_unique<Connection>(path);
    OpenStatus opened = connection->open(path, true, Access::ReadWrite);
    if (opened.outcome == OpenOutcome::Ok)
        return connection;
    connection.reset();  // closed before its files move

    if (worthOpeningReadOnly(opened.outcome)) {
        // The player's values are still worth showing; each later write logs its own failure.
        const std::string whyNotWritable = opened.reason;
        const bool writeFailed = opened.outcome == OpenOutcome::WriteFailed;
        for (Access access : {Access::ReadOnly, Access::Immutable}) {
            connection = std::make_unique<Connection>(path);
            opened = connection->open(path, true, access);
            if (opened.outcome == OpenOutcome::Ok) {
                std::string message = "prefs: '" + path + "' cannot be written (" + whyNotWritable +
                                      "); opened it read-only, so nothing is saved this run";
                if (access == Access::Immutable) {
                    const std::uintmax_t logSize = fs::file_size(path + "-wal", ec);
                    if (!ec && logSize > 0)
                        message += "; the saves in its write-ahead log cannot be read";
                }
                Log::error(message);
                connection->writeFailedAtOpen = writeFailed;
                return connection;
            }
            connection.reset();
            if (!worthOpeningReadOnly(opened.outcome))
                break;
        }
    }
    if (opened.outcome != OpenOutcome::Unusable || !fs::is_regular_file(file, ec)) {
        Log::error("prefs: cannot open '" + path + "': " + opened.reason + fallback);
        return nullptr;
    }
    std::string aside = moveAside(path);
    if (aside.empty()) {
        Log::error("prefs: '" + path + "' is unusable (" + opened.reason + ")" + fallback);
        return nullptr;
    }
    Log::error("prefs: '" + path + "' is unusable (" + opened.reason + "); moved it aside to '" +
               aside + "' and started a fresh store");

    connection = std::make_unique<Connection>(path);
    opened = connection->open(path, true, Access::ReadWrite);
    if (opened.outcome == OpenOutcome::Ok)
        return connection;
    Log::error("prefs: cannot create a fresh store at '" + path + "': " + opened.reason + fallback);
    return nullptr;
}

std::unique_ptr<PrefStore::Connection> PrefStore::Connection::openMemory() {
    auto connection = std::make_unique<Connection>("memory");
    OpenStatus opened = connection->open(":memory:", false, Access::ReadWrite);
    if (opened.outcome == OpenOutcome::Ok)
        return connection;
    Log::error("prefs: cannot open an in-memory store: " + opened.reason);
    return nullptr;
}

OpenStatus PrefStore::Connection::open(const std::string& file, bool onDisk, Access access) {
    int rc = SQLITE_OK;
    switch (access) {
        case Access::ReadWrite:
            rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
            break;
        case Access::ReadOnly:
            rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
            break;
        case Access::Immutable:
            rc = sqlite3_open_v2(immutableUri(file).c_str(), &db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            break;
    }
    if (rc != SQLITE_OK)
        return failure(db, rc);
    readOnly = access != Access::ReadWrite;
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Closing the last connection would otherwise fold the write-ahead log into the file, and a
    // file about to be moved aside must keep its bytes. Re-enabled once the store is accepted.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // SQLite quietly opens a write-protected file read-only when asked for read-write.
    if (!readOnly && sqlite3_db_readonly(db, "main") == 1)
        return {OpenOutcome::CannotWrite, "the file is read-only"};

    if (OpenStatus s = checkIntegrity(); s.outcome != OpenOutcome::Ok)
        return s;
    bool fresh = false;
    if (OpenStatus s = checkSchema(fresh); s.outcome != OpenOutcome::Ok)
        return s;
    if (fresh && readOnly)
        return {OpenOutcome::Unavailable, "the file holds no store and cannot be written"};
    if (!fresh && !readOnly) {
        if (OpenStatus s = checkWritable(); s.outcome != OpenOutcome::Ok)
            return s;
    }
    // Nothing is written before the file is known to be ours, so a file moved aside keeps its
    // original bytes.
    if (onDisk && !readOnly)
        configureJournal();
    if (fresh) {
        rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            OpenStatus s = failure(db, rc);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return s;
        }
    }
    if (OpenStatus s = prepareStatements(); s.outcome != OpenOutcome::Ok)
        return s;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {};
}

OpenStatus PrefStore::Connection::checkIntegrity() {
    QueryResult check = querySingle(db, "PRAGMA integrity_check");
    if (check.rc != SQLITE_OK)
        return failure(db, check.rc);
    if (!check.hasRow || check.text != "ok")
        return {OpenOutcome::Unusable, "integrity check failed: " + check.text};
    return {};
}

OpenStatus PrefStore::Connection::checkSchema(bool& fresh) {
    QueryResult version = querySingle(db, "PRAGMA user_version");
    if (version.rc != SQLITE_OK)
        return failure(db, version.rc);
    QueryResult objects = querySingle(db, "SELECT count(*) FROM sqlite_master");
    if (objects.rc != SQLITE_OK)
        return failure(db, objects.rc);

    fresh = version.number == 0 && objects.number == 0;
    if (fresh)
        return {};
    if (version.number != kSchemaVersion)
        return {OpenOutcome::Unusable, "unknown schema version " + std::to_string(version.number)};

    sqlite3_stmt* columns = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", -1,
                                &columns, nullptr);
    if (rc != SQLITE_OK)
        return failure(db, rc);
    std::size_t seen = 0;
    bool matches = true;
    while ((rc = sqlite3_step(columns)) == SQLITE_ROW) {
        matches = matches && seen < kExpectedColumns.size() &&
                  columnText(columns, 0) == kExpectedColumns[seen];
        ++seen;
    }
    sqlite3_finalize(columns);
    if (rc != SQLITE_DONE)
        return failure(db, rc);
    if (!matches || seen != kExpectedColumns.size())
        return {OpenOutcome::Unusable, "the prefs table has an unexpected layout"};
    return {};
}

OpenStatus PrefStore::Connection::checkWritable() {
    // A file can open read-write and still refuse every write: in a folder that cannot be
    // written, no rollback journal can be made. A write rolled back at once finds that out now.
    int rc =
        sqlite3_exec(db, "BEGIN IMMEDIATE; PRAGMA user_version = 1;", nullptr, nullptr, nullptr);
    OpenStatus status;
    if (rc != SQLITE_OK)
        status = failure(db, rc);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Busy means another instance is writing at this moment: the file itself can be written.
    if (status.outcome == OpenOutcome::Unavailable)
        return {};
    return status;
}

void PrefStore::Connection::configureJournal() {
    // With a write-ahead log, a commit has handed its pages to the operating system (write(2))
    // before sqlite3_step returns; synchronous=NORMAL only skips the fsync at each commit. A killed
    // process therefore loses nothing it committed: the kernel still writes those pages out. Only
    // a power cut could roll back the last few commits, and even then the file stays consistent.
    // FULL would add an fsync to every coin pickup, a stall we do not want during play.
    QueryResult mode = querySingle(db, "PRAGMA journal_mode=WAL");
    bool wal = mode.rc == SQLITE_OK && mode.text == "wal";
    if (!wal)
        Log::info("prefs: no write-ahead log for '" + label + "'; using a rollback journal with" +
                  " full sync");
    sqlite3_exec(db, wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", nullptr,
                 nullptr, nullptr);
}

OpenStatus PrefStore::Connection::prepareStatements() {
    const std::array<std::pair<sqlite3_stmt**, const char*>, 6> statements = {{
        {&get, "SELECT int_value, text_value FROM prefs WHERE key = ?1"},
        {&putInt, "INSERT OR REPLACE INTO prefs(key, int_value, text_value) VALUES (?1, ?2, NULL)"},
        {&putText,
         "INSERT OR REPLACE INTO prefs(key, int_value, text_value) VALUES (?1, NULL, ?2)"},
        {&remove, "DELETE FROM prefs WHERE key = ?1"},
        {&removeAll, "DELETE FROM prefs"},
        {&list, "SELECT key, int_value, text_value FROM prefs ORDER BY key"},
    }};
    for (const auto& [statement, sql] : statements) {
        int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (rc != SQLITE_OK)
            return failure(db, rc);
    }
    return {};
}

bool PrefStore::Connection::runWrite(sqlite3_stmt* statement, std::string_view action,
                                     std::string_view key) {
    if (sqlite3_step(statement) == SQLITE_DONE) {
        // A new value under the key: a later text that is not a number is said again.
        if (!textNotNumber.empty()) {
            if (statement == removeAll)
                textNotNumber.clear();
            else if (auto it = textNotNumber.find(key); it != textNotNumber.end())
                textNotNumber.erase(it);
        }
        return true;
    }
    logFailure(action, key);
    batchFailed = true;
    noteWriteFailure();
    return false;
}

int PrefStore::Connection::textAsInt(std::string_view key, std::string_view text) {
    int value = 0;
    switch (readIntegerText(text, value)) {
        case IntegerText::Fits:
            return value;
        case IntegerText::OutOfRange:
            // As a wide int in the int column reads: kept at the int's ends.
            return text.front() == '-' ? INT_MIN : INT_MAX;
        case IntegerText::NotAnInteger:
            break;
    }
    if (textNotNumber.find(key) == textNotNumber.end()) {
        textNotNumber.emplace(key);
        std::string shown(text.substr(0, 40));
        if (text.size() > shown.size())
            shown += "...";
        Log::error("prefs: '" + std::string(key) + "' in '" + label + "' holds the text \"" +
                   shown + "\", not a number; it reads as 0 and is kept until a new value " +
                   "is saved");
    }
    return 0;
}

void PrefStore::Connection::logFailure(std::string_view action, std::string_view key) const {
    std::string message = "prefs: could not ";
    message.append(action).append(" '").append(key).append("' in '").append(label);
    message.append("': ").append(sqlite3_errmsg(db));
    Log::error(message);
}

PrefStore::PrefStore(std::string path) : path_(std::move(path)) {
    connection_ = Connection::openFile(path_);
    if (!connection_) {
        path_.clear();
        connection_ = Connection::openMemory();
    }
}

PrefStore::PrefStore(std::unique_ptr<Connection> connection, std::string path)
    : connection_(std::move(connection)), path_(std::move(path)) {}

PrefStore PrefStore::inMemory() {
    return PrefStore(Connection::openMemory(), "");
}

PrefStore::~PrefStore() = default;
PrefStore::PrefStore(PrefStore&& other) noexcept = default;
PrefStore& PrefStore::operator=(PrefStore&& other) noexcept = default;

int PrefStore::getInt(std::string_view key) const {
    if (!connection_)
        return 0;
    sqlite3_stmt* get = connection_->get;
    StatementUse use(get);
    if (bindText(get, 1, key) != SQLITE_OK)
        return 0;
    int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW && sqlite3_column_type(get, 0) == SQLITE_INTEGER)
        return clampToInt(sqlite3_column_int64(get, 0));
    if (rc == SQLITE_ROW && sqlite3_column_type(get, 1) == SQLITE_TEXT)
        return connection_->textAsInt(key, columnView(get, 1));
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        connection_->logFailure("read", key);
    return 0;
}

std::string PrefStore::getString(std::string_view key) const {
    if (!connection_)
        return {};
    sqlite3_stmt* get = connection_->get;
    StatementUse use(get);
    if (bindText(get, 1, key) != SQLITE_OK)
        return {};
    int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW && sqlite3_column_type(get, 1) == SQLITE_TEXT)
        return columnText(get, 1);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        connection_->logFailure("read", key);
    return {};
}

bool PrefStore::hasKey(std::string_view key) const {
    if (!connection_)
        return false;
    sqlite3_stmt* get = connection_->get;
    StatementUse use(get);
    if (bindText(get, 1, key) != SQLITE_OK)
        return false;
    int rc = sqlite3_step(get);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        connection_->logFailure("read", key);
    return rc == SQLITE_ROW;
}

void PrefStore::setInt(std::string_view key, int value) {
    if (!connection_) {
        Log::error("prefs: store is closed; dropped a write");
        return;
    }
    sqlite3_stmt* put = connection_->putInt;
    StatementUse use(put);
    if (bindText(put, 1, key) != SQLITE_OK || sqlite3_bind_int64(put, 2, value) != SQLITE_OK) {
        connection_->logFailure("save", key);
        connection_->batchFailed = true;
        return;
    }
    connection_->runWrite(put, "save", key);
}

void PrefStore::setString(std::string_view key, std::string_view value) {
    if (!connection_) {
        Log::error("prefs: store is closed; dropped a write");
        return;
    }
    sqlite3_stmt* put = connection_->putText;
    StatementUse use(put);
    if (bindText(put, 1, key) != SQLITE_OK || bindText(put, 2, value) != SQLITE_OK) {
        connection_->logFailure("save", key);
        connection_->batchFailed = true;
        return;
    }
    connection_->runWrite(put, "save", key);
}

void PrefStore::deleteKey(std::string_view key) {
    if (!connection_) {
        Log::error("prefs: store is closed; dropped a delete");
        return;
    }
    sqlite3_stmt* remove = connection_->remove;
    StatementUse use(remove);
    if (bindText(remove, 1, key) != SQLITE_OK) {
        connection_->logFailure("delete", key);
        connection_->batchFailed = true;
        return;
    }
    connection_->runWrite(remove, "delete", key);
}

void PrefStore::deleteAll() {
    if (!connection_) {
        Log::error("prefs: store is closed; dropped a delete");
        return;
    }
    StatementUse use(connection_->removeAll);
    connection_->runWrite(connection_->removeAll, "delete", "every key");
}

std::vector<PrefStore::Entry> PrefStore::entries() const {
    std::vector<Entry> result;
    if (!connection_)
        return result;
    sqlite3_stmt* list = connection_->list;
    StatementUse use(list);
    int rc;
    while ((rc = sqlite3_step(list)) == SQLITE_ROW) {
        Entry entry;
        entry.key = columnText(list, 0);
        entry.isInt = sqlite3_column_type(list, 1) == SQLITE_INTEGER;
        if (entry.isInt)
            entry.intValue = clampToInt(sqlite3_column_int64(list, 1));
        else
            entry.stringValue = columnText(list, 2);
        result.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE)
        connection_->logFailure("list", "every key");
    return result;
}

bool PrefStore::writeTogether(const std::function<void()>& writes) {
    if (!connection_) {
        Log::error("prefs: store is closed; dropped a set of writes");
        return false;
    }
    Connection& c = *connection_;
    if (c.batchDepth > 0) {
        // Joins the enclosing set: it commits or rolls back as one.
        ++c.batchDepth;
        writes();
        --c.batchDepth;
        return !c.batchFailed;
    }
    if (sqlite3_exec(c.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        c.logFailure("begin", "a set of writes");
        c.noteWriteFailure();
        return false;
    }
    c.batchDepth = 1;
    c.batchFailed = false;
    try {
        writes();
    } catch (...) {
        c.batchDepth = 0;
        sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    c.batchDepth = 0;
    if (!c.batchFailed && sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    if (!c.batchFailed) {
        c.logFailure("commit", "a set of writes");
        c.noteWriteFailure();
    }
    sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
    Log::error("prefs: a set of writes was rolled back; none of it was saved");
    return false;
}

bool PrefStore::flush() {
    if (!connection_ || !connection_->db || connection_->readOnly || path_.empty())
        return true;
    // TRUNCATE also empties the log, so the database file alone holds every value.
    int rc = sqlite3_wal_checkpoint_v2(connection_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE,
                                       nullptr, nullptr);
    if (rc == SQLITE_OK)
        return true;
    Log::error("prefs: cannot write '" + connection_->label +
               "' through to the disk: " + sqlite3_errmsg(connection_->db));
    return false;
}

bool PrefStore::isReadOnly() const {
    return connection_ && connection_->readOnly;
}

bool PrefStore::writeFailedAtOpen() const {
    return connection_ && connection_->writeFailedAtOpen;
}

bool PrefStore::writeFailed() const {
    return connection_ && connection_->writeFailedSinceOpen;
}

const std::string& PrefStore::path() const {
    return path_;
}

}  // namespace engine
