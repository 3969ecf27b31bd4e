#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The player's persistent key-value data (coins, best level, counters, theme choices), kept in
// an SQLite file. Every write is committed before the call returns, so killing the process at
// any moment loses nothing already written. Reads always go to the database: nothing is cached,
// so a failed write can never look as if it happened.
//
// A key holds either an int or a string. A string read with getInt is read as its number when
// it is an integer literal ("500", "-3"; one beyond the int range is kept at its ends), so a
// value written as text by another writer is not lost; any other string reads as 0 with one
// error line per key (until the key is written again), and stays stored as it is. getString
// of an int is "" (a theme name can never be mistaken for a coin count).
//
// Not thread-safe: use one store from one thread.
class PrefStore {
  public:
    // Opens (creating if needed) the database at `path`, creating its parent folder.
    // - A corrupt file, or one that is not a store of ours, is moved aside to
    //   `<path>.corrupt-<N>` (never deleted) and a fresh store takes its place.
    // - A store that can be read but not written (the file or its folder write-protected, or
    //   a write failed: a full disk, an I/O error) is opened read-only, with one error line:
    //   its values read as usual and every write fails with an error line of its own.
    // - Otherwise, when no store can be opened there (locked by another process, unreadable),
    //   the file is left as it is, an error is logged and the store lives in memory for this
    //   run.
    explicit PrefStore(std::string path);
    static PrefStore inMemory();
    ~PrefStore();

    PrefStore(PrefStore&& other) noexcept;
    PrefStore& operator=(PrefStore&& other) noexcept;
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // Absent key: 0. A string: its number, or 0 (see above). Does not allocate, except for
    // the one error line (safe in frames).
    int getInt(std::string_view key) const;
    // Absent key, or a key holding an int: "".
    std::string getString(std::string_view key) const;
    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Runs `writes` (calls of the setters above) as one commit: a kill or a failure at any
    // point keeps all of them or none. False, with an error line, when they were not kept
    // (a write inside failed, or the store could not begin or commit). A call inside another
    // joins it. Reads inside see the writes made so far.
    bool writeTogether(const std::function<void()>& writes);

    struct Entry {
        std::string key;
        bool isInt = false;
        int intValue = 0;
        std::string stringValue;
    };
    // Every stored key with its value, sorted by key (byte order).
    std::vector<Entry> entries() const;

    // Writes every commit so far into the database file and syncs it to the disk (a
    // write-ahead-log checkpoint), so that a power cut after it loses nothing. The app calls it
    // on its way to the background, where Android may end the process without a word. False,
    // with an error line, when that failed; a read-only or in-memory store has nothing to do.
    bool flush();

    // True when the file could be read but not written (see the constructor).
    bool isReadOnly() const;
    // True when it is read-only because writing failed at the opening (a full disk, an I/O
    // error) rather than because the file or folder is write-protected: a fault of this run.
    bool writeFailedAtOpen() const;
    // True once a write to a store opened for writing has failed (a disk that filled up or
    // failed during the run): what the player did since may not have been kept.
    bool writeFailed() const;
    // The database file, or "" when the store lives in memory.
    const std::string& path() const;

  private:
    struct Connection;

    PrefStore(std::unique_ptr<Connection> connection, std::string path);

    std::unique_ptr<Connection> connection_;
    std::string path_;
};

}  // namespace engine
