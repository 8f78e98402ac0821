#pragma once

#include <QString>

// The reasons of failed network requests in the user's language. libcurl and Chromium word
// their errors in English (and Qt passes Chromium's on); the user reads these instead. Each
// text says what went wrong in a few words, without the address, which the caller adds where
// it helps.
namespace NetworkErrorText {

// A libcurl result code of a transfer that failed (CURLcode).
QString transferFailure(int curlCode);

// A Chromium network error code of a page load or a rejected certificate (net::Error values,
// negative; QWebEngineLoadingInfo::errorCode and QWebEngineCertificateError::type give them).
QString pageLoadFailure(int chromiumErrorCode);

// Nothing arrived for the read time-out.
QString noAnswer(int timeoutMs);

// The body went over the limit.
QString answerTooLarge(qint64 limitBytes);

} // namespace NetworkErrorText
