#pragma once

#include "base/Currency.h"

#include <QString>

// An amount in the formal number words of money documents ("일백이십삼만사천오백"): rounded to a whole
// number (halves to even), "영" for nothing, "△" before the words of a negative amount. Every digit is
// written, ones as "일" ("일십", "일백"), and a group of four digits is closed by "만", "억" or "조".
QString AmountToKoreanWords(Currency amount);
