#pragma once

#include <QByteArrayView>

// Whether the bytes are well-formed UTF-8: the byte sequences of the Unicode standard's table
// 3-7, so no stray or cut sequence, no overlong form, no surrogate and nothing past U+10FFFF.
// These are exactly the bytes QString::fromUtf8 decodes without a replacement character.
bool isWellFormedUtf8(QByteArrayView bytes);
