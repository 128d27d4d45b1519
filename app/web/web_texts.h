/*
 * Keeps the Russian captions and messages in one place as inline constants, so several sources can
 * include them without duplicate definitions. They are plain char arrays in UTF-8, which the page
 * turns into QString with fromUtf8.
 */
#pragma once
// The texts of the update window and of the video statistics page (UTF-8).

namespace zt::app::texts {

// The update window.
inline constexpr char kUpdateCaption[] = "Обновление";
inline constexpr char kUpdateChecking[] = "Проверка наличия обновлений...";
inline constexpr char kUpdateCheckFailed[] = "Не удалось проверить обновления...";
inline constexpr char kUpdateUpToDate[] = "Вы используете самую последнюю версию.";
inline constexpr char kUpdateAvailable[] = "Доступна новая версия для скачивания...";
inline constexpr char kUpdateCancel[] = "Отмена";
inline constexpr char kUpdateClose[] = "Закрыть";
inline constexpr char kUpdateLater[] = "Напомнить позже";
inline constexpr char kUpdateDownload[] = "Скачать обновление";
// The space after the bullet is part of the text.
inline constexpr char kUpdateNoteBullet[] = "• ";

// The statistics page.
inline constexpr char kColumnNumber[] = "№";
inline constexpr char kColumnTitle[] = "Название";
inline constexpr char kColumnUploaded[] = "Загружено";
inline constexpr char kColumnViews[] = "Просмотры";
// Takes the place of both grids when a filter finds no rows.
inline constexpr char kNoData[] = "По вашему запросу ничего не найдено...";
inline constexpr char kNeedUpdate[] = "Данные устарели, рекомендуется их обновить";
inline constexpr char kFilter[] = "Фильтрация:";
inline constexpr char kFilterTitle[] = "Название:";
inline constexpr char kFilterViews[] = "Просмотры:";
inline constexpr char kFilterUploaded[] = "Дата загрузки:";
// Stands between the two ends of a range, for the views and for the upload dates.
inline constexpr char kFilterDash[] = "-";
inline constexpr char kFilterReset[] = "Сбросить";
inline constexpr char kUpdateVideos[] = "Обновить данные";
inline constexpr char kAddVideo[] = "Добавить видео";
inline constexpr char kDeleteVideo[] = "Удалить видео";
inline constexpr char kVideoNotLoaded[] = "Видео не загружено";

inline constexpr char kAddVideoCaption[] = "Добавление видео";
inline constexpr char kAddVideoTitle[] = "Введите URL видео:";
inline constexpr char kAddVideoOk[] = "Добавить";
// Worded as a yes or no question: Yes adds the video a second time, any other answer leaves the
// list as it is.
inline constexpr char kVideoTwice[] = "Данное видео уже присутствует в списке. Хотите добавить его еще раз?";
// Shown when no id can be taken from the entered link, or only spaces.
inline constexpr char kBadVideoLink[] =
    "Неверная ссылка на YouTube видео. Проверьте ссылку и попробуйте еще раз.";
inline constexpr char kDeleteVideoQuestion[] = "Удалить выбранное видео из списка?";
// Used after a failed save on add or delete, and after an update run that did not save.
inline constexpr char kVideosNotSaved[] =
    "Не удалось сохранить список видео. Возможно отсутствуют права на запись файлов.";

// The window that refreshes every video.
inline constexpr char kVideosUpdating[] = "Пожалуйста подождите, идет обновление аналитики...";
// The spaces on both sides belong to the text, since it joins two numbers: 3 and 12 give "3 из
// 12".
inline constexpr char kOf[] = " из ";

}  // namespace zt::app::texts
