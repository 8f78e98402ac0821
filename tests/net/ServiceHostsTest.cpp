/*
 * Checks ServiceHosts: the built-in address for each service key, overrides read from the [hosts]
 * section of an ini file at iniPathIn's path in a working folder, and the problems problemsIn
 * finds in such a file. forWorkingFolder combines the defaults with the file, and loadOverrides
 * applies a file to an existing set. problemsIn reads a file on its own and returns each reason it
 * is unusable as a Chinese text. Each test writes its file into a fresh temporary folder through
 * writeHostsIni.
 */
#include "net/ServiceHosts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void writeHostsIni(const QString& workingFolder, const QByteArray& text) {
    // Makes the app subfolder first so the file at iniPathIn's path can be opened for writing.
    QDir(workingFolder).mkpath(u"app"_s);
    QFile file(ServiceHosts::iniPathIn(workingFolder));
    // An ASSERT in a void helper ends only the helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes are written exactly as given, so each case controls the file text down to its line
    // ends.
    file.write(text);
}

} // namespace

TEST(ServiceHosts, DefaultsArePublicAddresses) {
    // tiles holds a URL template with {x}, {y} and {z} rather than a base address.
    const ServiceHosts hosts = ServiceHosts::defaults();
    const struct {
        const char* key;
        const char* base;
    } rows[] = {
        {"amap_api", "https://webapi.amap.com"},
        {"amap_web", "https://www.amap.com"},
        {"map360", "https://ditu.so.com"},
        {"baidu", "http://map.baidu.com"},
        {"sogou", "http://map.sogou.com"},
        {"tencent", "https://apis.map.qq.com"},
        {"mapbar", "http://www.mapbar.com"},
        {"tianditu", "http://api.tianditu.gov.cn"},
        {"update", "https://www.dozevevaza.example"},
        {"site", "https://www.dozevevaza.example"},
        {"tiles", "https://webrd01.is.autonavi.com/appmaptile?lang=zh_cn&size=1&scale=1&style=8"
                  "&x={x}&y={y}&z={z}"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(hosts.base(QString::fromUtf8(row.key)), QString::fromUtf8(row.base));
    }
    // A key outside the known set gives an empty string.
    EXPECT_EQ(hosts.base(u"nowhere"_s), QString());
}

TEST(ServiceHosts, IniOverridesKnownKeysOnly) {
    QTemporaryDir work;
    // Covers a space around "=", doubled slashes, an empty value, an unknown key, a query in the
    // tile template and a key in another section.
    writeHostsIni(work.path(), "[hosts]\n"
                               "tencent=http://127.0.0.1:5123/\n"
                               "baidu = http://127.0.0.1:5123//\n"
                               "tianditu=\n"
                               "mystery=http://elsewhere\n"
                               "tiles=http://127.0.0.1:9/t?x={x}&y={y}&z={z}\n"
                               "[other]\n"
                               "sogou=http://wrong-section\n");
    const ServiceHosts hosts = ServiceHosts::forWorkingFolder(work.path());
    const struct {
        const char* name;
        QString key;
        QString base;
    } rows[] = {
        {"trailing slash removed", u"tencent"_s, u"http://127.0.0.1:5123"_s},
        {"all trailing slashes removed", u"baidu"_s, u"http://127.0.0.1:5123"_s},
        {"empty value keeps default", u"tianditu"_s, u"http://api.tianditu.gov.cn"_s},
        {"other section ignored", u"sogou"_s, u"http://map.sogou.com"_s},
        {"unknown key not added", u"mystery"_s, QString()},
        {"tile template with its query", u"tiles"_s, u"http://127.0.0.1:9/t?x={x}&y={y}&z={z}"_s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(hosts.base(row.key), row.base);
    }
}

TEST(ServiceHosts, MissingIniKeepsDefaults) {
    QTemporaryDir work;
    ServiceHosts hosts = ServiceHosts::defaults();
    // Loading from a path with no file leaves the defaults in force.
    hosts.loadOverrides(ServiceHosts::iniPathIn(work.path()));
    EXPECT_EQ(hosts.base(u"mapbar"_s), u"http://www.mapbar.com"_s);
    // Loading from a missing file does not create it.
    EXPECT_FALSE(QFile::exists(ServiceHosts::iniPathIn(work.path())));
}

// A hosts file that points nowhere usable must not quietly leave the public services in force.
TEST(ServiceHosts, ProblemsNameWhatMakesAHostsFileUnusable) {
    struct Case {
        const char* name;
        QByteArray text;
        QStringList problems;
    };
    // A file with no [hosts] section gives one problem, whether it is empty or holds only another
    // section. Inside the section, each bad value and each unknown key is one problem. A plain
    // base must be an http(s) address with a host and no query, so amap_api with ?x=1 fails, while
    // a tile template may carry a query. A tile template needs all three placeholders, and an
    // extra {s} is allowed. An empty value such as tianditu= raises no problem. The expected list
    // runs in key order, amap_api to tencnet, not in file order.
    const Case cases[] = {
        {"good file", "[hosts]\ntencent=http://127.0.0.1:5123/\ntianditu=\nsite=https://a.b\n", {}},
        {"no section", "tencent=http://127.0.0.1:5123\n", {u"没有 [hosts] 段"_s}},
        {"other section only", "[host]\ntencent=http://127.0.0.1:5123\n",
         {u"没有 [hosts] 段"_s}},
        {"empty file", "", {u"没有 [hosts] 段"_s}},
        {"unknown key and bad values",
         "[hosts]\ntencnet=http://127.0.0.1:1\nbaidu=127.0.0.1:5123\nsogou=ftp://127.0.0.1\n"
         "mapbar=http://\namap_api=http://127.0.0.1/?x=1\n",
         {u"amap_api 的值不是 http(s) 地址：http://127.0.0.1/?x=1"_s,
          u"baidu 的值不是 http(s) 地址：127.0.0.1:5123"_s,
          u"mapbar 的值不是 http(s) 地址：http://"_s,
          u"sogou 的值不是 http(s) 地址：ftp://127.0.0.1"_s, u"未知的键：tencnet"_s}},
        {"tile template", "[hosts]\ntiles=http://{s}.tile.example/{z}/{x}/{y}.png\n", {}},
        {"tile template without {y}",
         "[hosts]\ntiles=http://127.0.0.1:9/tile.png?z={z}&x={x}\n",
         {u"tiles 的值不是含 {x}、{y}、{z} 的 http(s) 瓦片地址：http://127.0.0.1:9/tile.png?z={z}&x={x}"_s}},
        {"tile template over ftp", "[hosts]\ntiles=ftp://tiles.example/{z}/{x}/{y}.png\n",
         {u"tiles 的值不是含 {x}、{y}、{z} 的 http(s) 瓦片地址：ftp://tiles.example/{z}/{x}/{y}.png"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        writeHostsIni(work.path(), c.text);
        EXPECT_EQ(ServiceHosts::problemsIn(ServiceHosts::iniPathIn(work.path())), c.problems);
    }
    // A folder with no file at all gives the single missing-file problem.
    QTemporaryDir work;
    EXPECT_EQ(ServiceHosts::problemsIn(ServiceHosts::iniPathIn(work.path())),
              QStringList{u"文件不存在"_s});
}
