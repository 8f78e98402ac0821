#include "SimHttp.h"

#include <QJsonDocument>

#include <httplib.h>

// Gives an empty object when the body is not a JSON object.
QJsonObject SimAnswer::json() const {
    return QJsonDocument::fromJson(body).object();
}

SimAnswer simGet(const MapSim& sim, const std::string& pathAndQuery,
                 std::chrono::seconds readTimeout) {
    httplib::Client client("127.0.0.1", sim.port());
    client.set_read_timeout(readTimeout);
    const httplib::Result result = client.Get(pathAndQuery);
    // A failed result means no HTTP answer at all: refused, dropped or timed out.
    if (!result)
        return {};
    return {true, result->status, QByteArray::fromStdString(result->body)};
}

// With the defaults, tencentPath("餐饮 ", "广州市", 1) ends in
// …region(广州市,0)&key=…&page_size=20&page_index=1&orderby=_distance.
std::string tencentPath(const std::string& keyword, const std::string& region, int pageIndex,
                        int pageSize, const std::string& key) {
    return "/ws/place/v1/search?keyword=" + keyword + "&boundary=region(" + region +
           ",0)&key=" + key + "&page_size=" + std::to_string(pageSize) +
           "&page_index=" + std::to_string(pageIndex) + "&orderby=_distance";
}

// start and count go straight into the JSON of postStr, so tiandituPath(w, 0) asks for the first
// 300 points.
std::string tiandituPath(const std::string& keyWord, int start, int count) {
    return "/data/qpoi?postStr={\"yingjiType\":0,\"sourceType\":0,\"keyWord\":\"" + keyWord +
           "\",\"level\":10,\"mapBound\":\"110.87265,21.82071,114.38828,22.27131\","
           "\"queryType\":1,\"start\":" +
           std::to_string(start) + ",\"count\":" + std::to_string(count) +
           ",\"queryTerminal\":10000}&type=query";
}
