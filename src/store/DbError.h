#pragma once

#include <sqlite3.h>

#include <stdexcept>
#include <string>

// A failure reported by SQLite. what() says what went wrong for the user, in Chinese, with
// SQLite's own message after it in brackets (UTF-8): "磁盘已满（database or disk is full）".
class DbError : public std::runtime_error {
public:
    DbError(int code, const std::string& message)
        : std::runtime_error(userText(code, message)), m_code(code), m_sqliteMessage(message) {}
    // SQLite's own message.
    const std::string& sqliteMessage() const { return m_sqliteMessage; }
    // SQLite's primary or extended result code.
    int code() const { return m_code; }
    // The file is not (or no longer) a sound database, as opposed to one that cannot be reached.
    bool isDamagedFile() const {
        const int primary = m_code & 0xff;
        return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    }

private:
    static std::string userText(int code, const std::string& message) {
        const char* what = "数据库出错";
        switch (code & 0xff) {
        case SQLITE_FULL: what = "磁盘已满"; break;
        case SQLITE_NOTADB: what = "不是有效的数据库文件"; break;
        case SQLITE_CORRUPT: what = "数据库文件已损坏"; break;
        case SQLITE_CANTOPEN: what = "无法打开数据库文件"; break;
        case SQLITE_READONLY: what = "数据库文件只能读，不能写入"; break;
        case SQLITE_PERM: what = "没有访问数据库文件的权限"; break;
        case SQLITE_IOERR: what = "读写数据库文件出错"; break;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: what = "数据库正被另一个程序使用"; break;
        case SQLITE_NOMEM: what = "内存不足"; break;
        case SQLITE_ABORT: what = "数据库撤销了这次写入"; break;
        default: break;
        }
        return std::string(what) + "（" + message + "）";
    }

    int m_code;
    std::string m_sqliteMessage;
};
