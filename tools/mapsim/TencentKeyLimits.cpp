/*
 * Keeps per-key limits and usage under one mutex. refusal checks in a fixed order: invalid key
 * (190), daily quota (121), pending busy answers (120), then the sliding-window rate (120). Only a
 * request that passes every check is timestamped and counted against the quota.
 */
#include "TencentKeyLimits.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

SimReply failure(int status, const QString& message) {
    const QJsonObject body{
        {u"status"_s, status}, {u"message"_s, message}, {u"request_id"_s, u"0"_s}};
    return SimReply::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

} // namespace

void TencentKeyLimits::update(const QString& key, const std::function<void(Limits&)>& change) {
    std::lock_guard lock(m_mutex);
    // operator[] creates an unlimited entry for a key not seen before, and change then edits it.
    change(m_keys[key].limits);
}

void TencentKeyLimits::setDate(const QDate& day) {
    std::lock_guard lock(m_mutex);
    m_day = day;
}

std::optional<SimReply> TencentKeyLimits::refusal(const QString& key) {
    std::lock_guard lock(m_mutex);
    const auto found = m_keys.find(key);
    if (found == m_keys.end())
        return std::nullopt;
    KeyState& state = *found;
    if (state.limits.invalid)
        return failure(190, u"无效的key"_s);
    // The count resets lazily, on the key's first request after the date changes.
    if (state.day != m_day) {
        state.day = m_day;
        state.used = 0;
    }
    if (state.limits.quota && state.used >= *state.limits.quota)
        return failure(121, u"此key每日调用量已达到上限"_s);
    // Each busy answer uses up one. None of them count toward the quota or the window.
    if (state.limits.busy > 0) {
        --state.limits.busy;
        return failure(120, u"此key每秒请求量已达到上限"_s);
    }
    const auto now = std::chrono::steady_clock::now();
    // Drops timestamps at least one window old. With rate 2 and a 1000 ms window, requests at 0
    // and 100 ms pass and one at 500 ms is refused. At 1000 ms the first drops out, so a new
    // request passes.
    while (!state.recent.empty() && now - state.recent.front() >= state.limits.window)
        state.recent.pop_front();
    if (state.limits.rate && int(state.recent.size()) >= *state.limits.rate)
        return failure(120, u"此key每秒请求量已达到上限"_s);
    state.recent.push_back(now);
    ++state.used;
    return std::nullopt;
}
