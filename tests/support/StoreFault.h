#pragma once
// A settings store on a file whose writes of one key fail, as a full disk or a damaged page
// would fail them, so that a test can stop a multi-key save midway.
#include "platform/store/Store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

namespace tf::testsupport {

/// From now on every write of `key` into the store file fails (a trigger in the file itself
/// refuses it), while every other key is written as usual.
inline void refuseWritesOf(const std::filesystem::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    for (const char* when : {"INSERT", "UPDATE"}) {
        std::string sql = std::string("CREATE TRIGGER \"refuse ") + when + " " + key + "\" BEFORE " + when +
                          " ON settings WHEN NEW.key = '" + key +
                          "' BEGIN SELECT RAISE(ABORT, 'the disk refused the write'); END";
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
    }
    sqlite3_close(db);
}

} // namespace tf::testsupport
