// What the quote view says when a source gets no quote: one text per reason a
// transfer gives (the integer its `failed` output carries), and one for an
// answer that holds no quote. Every text tells that "Дальше >>>" tries again.
#pragma once

#include <cstdint>
#include <string_view>

namespace citrelle {

struct FetchFailureText {
    std::int32_t reason;  // as the transfer's `failed` output carries it
    std::string_view text;
};

// Reasons 1..7 of the transfer; a stop the user asked for (8) shows nothing.
inline constexpr FetchFailureText kFetchFailureTexts[] = {
    {1, "Сайт с цитатами недоступен: нет связи с ним. Нажмите «Дальше >>>», чтобы попробовать ещё раз."},
    {2, "Сайт с цитатами ответил ошибкой. Нажмите «Дальше >>>», чтобы попробовать ещё раз."},
    {3, "Ответ сайта с цитатами слишком велик, он не принят. Нажмите «Дальше >>>», чтобы попробовать ещё раз."},
    {4, "Сайт с цитатами не отвечает. Нажмите «Дальше >>>», чтобы попробовать ещё раз."},
    {5, "Связь с сайтом с цитатами оборвалась. Нажмите «Дальше >>>», чтобы попробовать ещё раз."},
    {6, "Страницу с цитатами не удалось сохранить во временной папке. Нажмите «Дальше >>>», чтобы попробовать ещё раз."},
    {7, "Система не доверяет сертификату сайта с цитатами, связь с ним не установлена. Нажмите «Дальше >>>», чтобы попробовать ещё раз."},
};

// An answer arrived but holds no quote (no markers, empty, not a page of the site).
inline constexpr std::string_view kNoQuoteInAnswerText =
    "В ответе сайта нет цитат: его не удалось разобрать. Нажмите «Дальше >>>», чтобы попробовать ещё раз.";

}  // namespace citrelle
