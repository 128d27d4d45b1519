#pragma once
// The program's own texts (UTF-8), in one place so that tests pin them.

namespace zt::app::texts {

inline constexpr char kCaption[] = "Zentavo";
inline constexpr char kSaveChanges[] = "Проект был изменен. Сохранить изменения?";
inline constexpr char kProjectNotFound[] = "Файл проекта не найден.";
inline constexpr char kProjectUnreadable[] =
    "Не удалось открыть файл как проект, возможно он имеет неверный формат или поврежден.";
inline constexpr char kNoOpenGL[] =
    "Не удалось создать контекст OpenGL: просмотр презентации недоступен. Проверьте драйвер видеокарты.";
inline constexpr char kProjectNotSaved[] = "Не удалось сохранить проект.";
inline constexpr char kShowLength[] = "Длительность презентации:";
inline constexpr char kFullscreenEnter[] = "Полноэкранный просмотр";
inline constexpr char kFullscreenLeave[] = "Выход из полноэкранного режима";
inline constexpr char kPlayTemplateHint[] = "Для просмотра анимации нажмите кнопку Play на середине слайда...";
inline constexpr char kErrorReport[] = "В программе произошла ошибка:";

// The progress window.
inline constexpr char kProgressCaption[] = "Загрузка...";
inline constexpr char kProgressGroup[] = "Пожалуйста подождите...";
inline constexpr char kProgressCancel[] = "Отмена";

// The file dialogs: the filter entries of every picture and of every file,
// and the question before a file is replaced ("%1": its name).
inline constexpr char kAllPictures[] = "Все изображения";
inline constexpr char kAllFiles[] = "Все файлы";
inline constexpr char kReplaceFile[] = "%1 уже существует.\nВы хотите заменить его?";

}  // namespace zt::app::texts
