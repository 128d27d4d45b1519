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
inline constexpr char kProjectNotSaved[] =
    "Не удалось сохранить файл проекта. Возможно файл занят другой программой или отсутствуют права на запись "
    "файлов.";
inline constexpr char kShowLength[] = "Длительность презентации:";
inline constexpr char kFullscreenEnter[] = "Полноэкранный просмотр";
inline constexpr char kFullscreenLeave[] = "Выход из полноэкранного режима";
inline constexpr char kPlayTemplateHint[] = "Для просмотра анимации нажмите кнопку Play на середине слайда...";
inline constexpr char kDeleteAllSlides[] = "Удалить все слайды из проекта?";
inline constexpr char kRandomTransitions[] = "Заменить текущие переходы на случайные?";
inline constexpr char kErrorReport[] = "В программе произошла ошибка:";

// The project.
inline constexpr char kNewProjectName[] = "Проект 1";
inline constexpr char kProjectFilter[] = "Файлы проектов (*.zent);;Все файлы (*)";
inline constexpr char kOpenProjectCaption[] = "Открыть проект";
inline constexpr char kSaveProjectCaption[] = "Сохранить проект";
inline constexpr char kNoVideoProgram[] = "Не найден файл для создания видео! Требуется переустановка программы!";
inline constexpr char kPreviewSlidesCaption[] = "Обновление превью слайдов";
inline constexpr char kFileTypeComment[] = "Zentavo Project";

// The proportions dialog.
inline constexpr char kRatioCaption[] = "Презентация";
inline constexpr char kRatioGroup[] = "Выбор пропорций:";
inline constexpr char kRatio43[] = "4:3";
inline constexpr char kRatio43Note[] = "Формат для старых телевизоров и мониторов";
inline constexpr char kRatio169[] = "16:9";
inline constexpr char kRatio169Note[] = "Широкоформатное видео";
inline constexpr char kRatioApply[] = "Применить";

// The photo-fit dialog (the two last captions end with a blank).
inline constexpr char kFitCaption[] = "Настройка положения";
inline constexpr char kFitGroup[] = "Выберите вариант расположения фото:";
inline constexpr char kFitMode1[] = "Умещать все фотографии после добавления";
inline constexpr char kFitMode2[] = "Размещать все фото на весь экран ";
inline constexpr char kFitMode3[] = "Размещать на весь экран только горизонтальные ";
inline constexpr char kOk[] = "OK";

// The notice before the first save.
inline constexpr char kFirstSaveCaption[] = "Сохранение проекта";
inline constexpr char kFirstSaveText1[] =
    "Сохранить проект - это значит сохранить все настройки вашей презентации\nдля дальнейшей работы.";
inline constexpr char kFirstSaveText2[] =
    "Чтобы сохранить презентацию в видео формате (для отправки по e-mail,\nразмещения на YouTube, в социальных "
    "сетях и т.п.) используйте";
inline constexpr char kFirstSaveText3[] = "вкладку \"СОЗДАТЬ\" в верхней части окна программы.";
inline constexpr char kFirstSaveButton[] = "Сохранить проект";
inline constexpr char kCancel[] = "Отмена";

// The progress window.
inline constexpr char kProgressCaption[] = "Загрузка...";
inline constexpr char kProgressGroup[] = "Пожалуйста подождите...";
inline constexpr char kProgressCancel[] = "Отмена";

// The file dialogs: the filter entries of every picture and of every file,
// and the question before a file is replaced ("%1": its name).
inline constexpr char kAllPictures[] = "Все изображения";
inline constexpr char kAllFiles[] = "Все файлы";
inline constexpr char kReplaceFile[] = "%1 уже существует.\nВы хотите заменить его?";

// Automatic backups.
inline constexpr char kProjectBackupFound[] = "Для данного проекта была создана резервная копия. Загрузить ее?";
inline constexpr char kNewProjectBackupFound[] =
    "Предыдущий новый проект не был сохранен, загрузить его резервную копию?";
inline constexpr char kLastProjectBackupFound[] = "Предыдущий проект не был сохранен, загрузить его резервную копию?";

// The animation reset.
inline constexpr char kClearAnimationOne[] = "Вся анимация слоев на выделенном слайде будет очищена. Продолжить?";
inline constexpr char kClearAnimationMany[] = "Вся анимация слоев на выделенных слайдах будет очищена. Продолжить?";

}  // namespace zt::app::texts
