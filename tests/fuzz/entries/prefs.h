#pragma once

// The preference store's values: NUL-separated key and value pairs written as strings (and
// as ints when they read as one, as --pref does), then read back every way the game reads a
// preference.
#include <climits>

#include "../fuzz_support.h"
#include "engine/app/command_line.h"
#include "engine/prefs/pref_store.h"
#include "game/services/prefs_center.h"

namespace fuzz {

inline void prefsEntry(std::string_view input) {
    beginInput();
    engine::PrefStore store = engine::PrefStore::inMemory();
    std::vector<std::string> fields{""};
    for (char c : input) {
        if (c == 0)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        const std::string& key = fields[i];
        const std::string& value = fields[i + 1];
        int number = 0;
        if (engine::isIntegerLiteral(value, number)) {
            store.setInt(key, number);
            if (store.getInt(key) != number)
                broken("an int did not read back");
        } else {
            store.setString(key, value);
            if (store.getString(key) != value)
                broken("a string did not read back");
            store.getInt(key);
        }
        store.hasKey(key);
    }
    store.entries();
    // The game's facade over the store reads its own keys, whatever text they hold.
    Vantry::PrefsCenter::Attach(store);
    Vantry::PrefsCenter::CoinsCount();
    Vantry::PrefsCenter::LvlBestScore();
    Vantry::PrefsCenter::AddCoins(INT_MAX);
    Vantry::PrefsCenter::AddSessions(1);
    Vantry::PrefsCenter::Detach();
}

}  // namespace fuzz
