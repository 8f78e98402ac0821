/*
 * Builds the fixed sample world, so every run sees the same cities and points. The city table
 * lists five cities with their districts and some named sub-areas. samplePois appends groups in a
 * set order, which becomes the catalog order that find reports: Guangzhou restaurants,
 * tricky-keyword shops, Xuchang supermarkets, Beijing cafes, then generated hotels and
 * restaurants. Hand-written groups set odd telephone shapes and styles row by row, while generated
 * groups derive every field from a running number. Each group has its own serial range: 1–12,
 * 4001–4002, 101–124, 5001–5004, 1001–1245, 2001–2860 and 3001–3005.
 */
#include "SampleData.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Stands for a missing coordinate of a sub-area in the city table, such as the latitude of 漕河泾 or
// the longitude of 世博.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Coordinates of generated points are kept to six decimals, so every service prints them
// the same short way.
double round6(double v) {
    // Removes the floating-point tail left by sums such as 113.8226 + 0.001, which gives 113.8236.
    return std::round(v * 1e6) / 1e6;
}

QString padded(int n, int width) {
    // Pads with leading zeros, so padded(7, 3) gives "007". Numbers wider than the width are not
    // cut.
    return u"%1"_s.arg(n, width, 10, QChar(u'0'));
}

// Telephone texts in the shapes the services really return, chosen by the number n.
QString generatedTel(const QString& areaCode, const QString& mobilePrefix, int n) {
    const QString landline = areaCode + u"-6"_s + padded(6100000 + n, 7);
    const QString mobile = mobilePrefix + padded(10010000 + n, 8);
    // The shape cycles with n. For n = 7 (7 % 5 = 2) the result is the mobile form: prefix +
    // "10010007". For n = 1 it is the landline "010-66100001", because "-6" is followed by the
    // seven-digit 6100001.
    switch (n % 5) {
    case 0:
        return QString();
    case 1:
        return landline;
    case 2:
        return mobile;
    case 3:
        return landline + u";"_s + mobile;
    default:
        return u"电话:"_s + landline;
    }
}

// Fills in 广州市 and 餐饮 by default. Other groups overwrite city and keyword after the call.
Poi handPoi(int serial, const QString& name, const QString& district, const QString& tel,
            const QString& street, double lng, double lat) {
    Poi p;
    p.serial = serial;
    p.name = name;
    p.tel = tel;
    p.street = street;
    p.city = u"广州市"_s;
    p.district = district;
    p.keyword = u"餐饮"_s;
    p.lng = lng;
    p.lat = lat;
    return p;
}

// 广州市 餐饮: twelve hand-written points, small enough to check every row by hand.
void addGuangzhouRestaurants(QList<Poi>& out) {
    const QString th = u"天河区"_s;
    const QString yx = u"越秀区"_s;
    out << handPoi(1, u"粤香楼(天河店)"_s, th, u"020-38801234"_s, u"天河路208号"_s, 113.3245,
                   23.1372)
        << handPoi(2, u"点都德(天河北店)"_s, th, u"020-38802345;13800138000"_s, u"天河北路233号"_s,
                   113.3302, 23.1456)
        << handPoi(3, u"陶陶居(体育西店)"_s, th, u"电话:020-38803456"_s, u"体育西路101号"_s,
                   113.3218, 23.139)
        << handPoi(4, u"太二酸菜鱼(正佳店)"_s, th, u"13711112222,13833334444"_s, u"天河路228号"_s,
                   113.3271, 23.1335)
        << handPoi(5, u"广州酒家(天河店)"_s, th, u"020-87654321; 020-87654322"_s, u"林和西路9号"_s,
                   113.3283, 23.1478)
        << handPoi(6, u"兰州拉面(石牌店)"_s, th, QString(), u"石牌东路56号"_s, 113.3367, 23.1301)
        << handPoi(7, u"潮汕牛肉火锅(岗顶店)"_s, th, u"18912345678"_s, u"天河路490号"_s, 113.3501,
                   23.1336)
        << handPoi(8, u"莲香楼"_s, yx, u"020-81888888"_s, u"北京路118号"_s, 113.269, 23.125)
        << handPoi(9, u"银记肠粉(文明路店)"_s, yx, u"13560001111; 020-83331111"_s, u"文明路108号"_s,
                   113.2795, 23.1229)
        << handPoi(10, u"惠食佳(越秀店)"_s, yx, QString(), u"东风东路733号"_s, 113.2903, 23.1376)
        << handPoi(11, u"南信甜品"_s, yx, u"020-83335555,020-83336666"_s, u"中山四路99号"_s,
                   113.277, 23.1296)
        << handPoi(12, u"仁信双皮奶"_s, yx, u"电话:13600002222"_s, u"北京路326号"_s, 113.2711,
                   23.1268);
    // The index of the first of the twelve rows just appended. The offsets 2, 4 and 7 therefore
    // reach serials 3, 5 and 8, whatever the list held before.
    const qsizetype first = out.size() - 12;
    out[first + 2].lonLatStyle = LonLatStyle::TwoBlanks; // 陶陶居
    out[first + 4].lonLatStyle = LonLatStyle::Comma;     // 广州酒家
    out[first + 7].junkBefore = true;                    // 莲香楼
}

// 许昌市 超市: 23 shops, with shop 03 repeated as the 21st entry so that it comes again on the
// second page of twenty.
void addXuchangSupermarkets(QList<Poi>& out) {
    QList<Poi> shops;
    for (int n = 1; n <= 23; ++n) {
        // Odd shops go to 魏都区 on 七一路, and even shops to 禹州市 on 药城路. Each half steps 0.001° in both
        // longitude and latitude per shop from its own base point.
        const bool odd = n % 2 == 1;
        const QString landline = u"0374-26500"_s + padded(n, 2);
        const QString mobile = u"137037400"_s + padded(n, 2);
        Poi p;
        p.serial = 100 + n;
        p.name = u"许昌便民超市(第"_s + padded(n, 2) + u"店)"_s;
        // The telephone shape cycles with n % 3: shop 1 gets the landline, shop 2 gets
        // landline/mobile, and shop 3 gets the mobile.
        p.tel = n % 3 == 0 ? mobile : n % 3 == 1 ? landline : landline + u"/"_s + mobile;
        p.street = (odd ? u"七一路"_s : u"药城路"_s) + QString::number(n) + u"号"_s;
        p.city = u"许昌市"_s;
        p.district = odd ? u"魏都区"_s : u"禹州市"_s;
        p.keyword = u"超市"_s;
        p.lng = round6((odd ? 113.8226 : 113.4885) + n * 0.001);
        p.lat = round6((odd ? 34.0253 : 34.1407) + n * 0.001);
        shops << p;
    }
    // shops[2] is shop 03. The copy keeps its name, telephone and place but takes serial 124.
    // Inserting it at index 20 moves shops 21–23 one place back, giving 24 rows.
    Poi repeated = shops[2];
    repeated.serial = 124;
    shops.insert(20, repeated);
    out << shops;
}

// A keyword and names with quotes, a backslash and a closing script tag: one shop in 广州市 and
// one in 许昌市, so clients show that such texts travel through their scripts intact.
void addTrickyKeywordShops(QList<Poi>& out) {
    const QString keyword = trickyKeyword();
    // The street text holds one literal backslash. The keyword is replaced right after, since
    // handPoi sets 餐饮.
    Poi guangzhou = handPoi(4001, u"老字号\"陶陶\"茶楼's</script>"_s, u"天河区"_s,
                            u"020-38809999"_s, u"天河路1\\2号"_s, 113.3301, 23.1401);
    guangzhou.keyword = keyword;
    // The copy keeps the tricky keyword. Every other field that differs is overwritten below.
    Poi xuchang = guangzhou;
    xuchang.serial = 4002;
    xuchang.name = u"老字号<b>许昌</b>'店\""_s;
    xuchang.tel = u"13703749999"_s;
    xuchang.street = u"七一路99号"_s;
    xuchang.city = u"许昌市"_s;
    xuchang.district = u"魏都区"_s;
    xuchang.lng = 113.8301;
    xuchang.lat = 34.0301;
    out << guangzhou << xuchang;
}

// 北京市 咖啡: one page for the Baidu answer, with a point whose Mercator pair is pinned
// (116.391759, 39.965401 when converted back) and one whose x is an empty text.
void addBeijingCafes(QList<Poi>& out) {
    const QString hd = u"海淀区"_s;
    const QString dc = u"东城区"_s;
    QList<Poi> cafes;
    auto add = [&](int serial, const QString& name, const QString& district, const QString& tel,
                   const QString& street, double lng, double lat) {
        Poi p = handPoi(serial, name, district, tel, street, lng, lat);
        p.city = u"北京市"_s;
        p.keyword = u"咖啡"_s;
        cafes << p;
    };
    // Its longitude and latitude are the pinned pair described above.
    add(5001, u"星河咖啡(北辰店)"_s, hd, u"010-64801234"_s, u"北辰西路8号"_s, 116.391759,
        39.965401);
    add(5002, u"胡同咖啡馆"_s, dc, u"010-64012345,13911112222"_s, u"南锣鼓巷56号"_s, 116.4031,
        39.9378);
    add(5003, u"书香咖啡"_s, hd, QString(), u"中关村大街27号"_s, 116.3163, 39.9836);
    add(5004, u"无坐标咖啡"_s, dc, u"13800001111"_s, u"东直门内大街9号"_s, 116.4273, 39.9405);
    // cafes[0] and cafes[3] are serials 5001 and 5004, in the order they were added.
    cafes[0].baiduX = 1295681234;
    cafes[0].baiduY = 483321234;
    cafes[3].baiduX = QString();
    out << cafes;
}

// A centre for generated points: the district they belong to, the area label used in their names,
// and the street their addresses number along.
struct Spot {
    QString district;
    QString area;
    QString street;
    double lng;
    double lat;
};

// Generated points spread around a few spots, each within about 3 km of its spot.
void addGenerated(QList<Poi>& out, int firstSerial, int count, const QString& city,
                  const QString& keyword, const QStringList& brands, const QList<Spot>& spots,
                  const QString& areaCode, const QString& mobilePrefix) {
    for (int n = 1; n <= count; ++n) {
        // The spot and brand indexes start at 1, not 0, and cycle. With three spots, n = 1 uses
        // spots[1], n = 2 uses spots[2] and n = 3 uses spots[0].
        const Spot& spot = spots[n % spots.size()];
        Poi p;
        p.serial = firstSerial + n - 1;
        p.name = brands[n % brands.size()] + u"("_s + spot.area + u"第"_s + padded(n, 3) + u"店)"_s;
        p.tel = generatedTel(areaCode, mobilePrefix, n);
        p.street = spot.street + QString::number(n) + u"号"_s;
        p.city = city;
        p.district = spot.district;
        p.keyword = keyword;
        // Offsets run from -20 to +20 thousandths of a degree in longitude and from -21 to +21 in
        // latitude. For n = 1: 37 % 41 - 20 = 17, so +0.017 lng; 53 % 43 - 21 = -11, so -0.011
        // lat.
        p.lng = round6(spot.lng + ((n * 37) % 41 - 20) * 0.001);
        p.lat = round6(spot.lat + ((n * 53) % 43 - 21) * 0.001);
        out << p;
    }
}

} // namespace

QList<CityInfo> sampleCities() {
    // Each city has a name, province, adcode and centre longitude and latitude, then its
    // districts. Each district has a name, adcode, centre and a list of named sub-areas, each with
    // a longitude and latitude.
    return {
        {u"广州市"_s,
         u"广东省"_s,
         440100,
         113.264385,
         23.129112,
         {{u"越秀区"_s, 440104, 113.266841, 23.128524, {}},
          {u"海珠区"_s, 440105, 113.317388, 23.083788, {}},
          {u"天河区"_s, 440106, 113.3612, 23.12468, {}}}},
        {u"北京市"_s,
         u"北京市"_s,
         110000,
         116.407526,
         39.90403,
         {{u"东城区"_s, 110101, 116.416357, 39.928353, {}},
          {u"朝阳区"_s, 110105, 116.443108, 39.92147, {}},
          {u"海淀区"_s, 110108, 116.298056, 39.959912, {}}}},
        {u"上海市"_s,
         u"上海市"_s,
         310000,
         121.473701,
         31.230416,
         {{u"黄浦区"_s, 310101, 121.484443, 31.231763, {}},
          {u"徐汇区"_s,
           310104,
           121.436307,
           31.188334,
           {{u"徐家汇"_s, 121.4374, 31.1951}, {u"漕河泾"_s, 121.4021, kNaN}}},
          {u"嘉定区"_s,
           310114,
           121.265276,
           31.375024,
           {{u"安亭"_s, 121.162, 31.294}, {u"嘉定新城"_s, 121.25, 31.36}}},
          {u"浦东新区"_s,
           310115,
           121.544346,
           31.221461,
           {{u"陆家嘴"_s, 121.506377, 31.245105},
            {u"张江"_s, 121.587, 31.204},
            {u"世博"_s, kNaN, 31.186}}}}},
        {u"苏州市"_s,
         u"江苏省"_s,
         320500,
         120.585316,
         31.298886,
         {{u"昆山市"_s, 320583, 120.980737, 31.385598, {}}}},
        {u"许昌市"_s,
         u"河南省"_s,
         411000,
         113.852454,
         34.035771,
         {{u"魏都区"_s, 411002, 113.822647, 34.025341, {}},
          {u"禹州市"_s, 411081, 113.488478, 34.140701, {}},
          {u"长葛市"_s, 411082, 113.813, 34.217, {}}}},
    };
}

QString trickyKeyword() { return u"老字号'\"\\</script><script>app.updateStep('5')</script>"_s; }

QList<Poi> samplePois() {
    // The order of these calls fixes the catalog order, and with it the order of find results.
    QList<Poi> pois;
    addGuangzhouRestaurants(pois);
    addTrickyKeywordShops(pois);
    addXuchangSupermarkets(pois);
    addBeijingCafes(pois);
    addGenerated(
        pois, 1001, 245, u"北京市"_s, u"酒店"_s,
        {u"如家快捷酒店"_s, u"汉庭酒店"_s, u"锦江之星"_s, u"7天连锁酒店"_s, u"格林豪泰酒店"_s},
        {{u"朝阳区"_s, u"国贸"_s, u"建国路"_s, 116.4589, 39.9087},
         {u"海淀区"_s, u"中关村"_s, u"中关村大街"_s, 116.3163, 39.9836},
         {u"东城区"_s, u"东直门"_s, u"东直门内大街"_s, 116.4273, 39.9405}},
        u"010"_s, u"139"_s);
    // Several spots repeat the coordinates of 上海市's sub-areas in the city table (陆家嘴, 张江, 徐家汇, 安亭,
    // 嘉定新城). 外滩 uses 黄浦区's centre.
    addGenerated(pois, 2001, 860, u"上海市"_s, u"餐饮"_s,
                 {u"本帮面馆"_s, u"小杨生煎"_s, u"老盛昌汤包"_s, u"南翔小笼"_s, u"避风塘茶楼"_s,
                  u"沪上阿姨"_s},
                 {{u"浦东新区"_s, u"陆家嘴"_s, u"世纪大道"_s, 121.506377, 31.245105},
                  {u"浦东新区"_s, u"张江"_s, u"张江路"_s, 121.587, 31.204},
                  {u"黄浦区"_s, u"外滩"_s, u"南京东路"_s, 121.484443, 31.231763},
                  {u"徐汇区"_s, u"徐家汇"_s, u"漕溪北路"_s, 121.4374, 31.1951},
                  {u"嘉定区"_s, u"安亭"_s, u"墨玉路"_s, 121.162, 31.294},
                  {u"嘉定区"_s, u"嘉定新城"_s, u"裕民南路"_s, 121.25, 31.36}},
                 u"021"_s, u"137"_s);
    // Across the border from 安亭: found by a search around that area, but not in 上海市.
    addGenerated(pois, 3001, 5, u"苏州市"_s, u"餐饮"_s, {u"奥灶面馆"_s},
                 {{u"昆山市"_s, u"花桥"_s, u"绿地大道"_s, 121.14, 31.3}}, u"0512"_s, u"158"_s);
    return pois;
}
