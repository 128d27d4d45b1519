/*
 * Holds the program's texts, nearly all Russian, as null-terminated arrays grouped by the window
 * or task they belong to. Code that needs a QString has to decode them as UTF-8, as url_opener.cpp
 * does, while pictureOpenFilter appends the bytes to a std::string as they are. The constants are
 * inline, so the sources that include the header share one copy of each. Some texts are whole
 * messages; others are pieces that something has to follow, and there the blanks and punctuation
 * at the end matter.
 */
#pragma once
// The program's own texts (UTF-8), in one place so that tests pin them.

namespace zt::app::texts {

// Also the title of the no-browser notice when its owner has none. The name is spelt out again in
// several texts below and in the fallback title of qt_message_service.cpp, so a change here does
// not reach those.
inline constexpr char kCaption[] = "Zentavo";
inline constexpr char kSaveChanges[] = "Проект был изменен. Сохранить изменения?";
// For a path with no file behind it; the next text is for a file that exists but cannot be read as
// a project.
inline constexpr char kProjectNotFound[] = "Файл проекта не найден.";
inline constexpr char kProjectUnreadable[] =
    "Не удалось открыть файл как проект, возможно он имеет неверный формат или поврежден.";
// Tells of the same failure as kEditorNoOpenGL, but names the preview as what is lost, where the
// other names the slide editor.
inline constexpr char kNoOpenGL[] =
    "Не удалось создать контекст OpenGL: просмотр презентации недоступен. Проверьте драйвер видеокарты.";
// The compiler joins neighbouring literals with nothing in between, so the blank that ends the
// first piece is what keeps two words apart. The same goes for the other texts split over several
// lines.
inline constexpr char kProjectNotSaved[] =
    "Не удалось сохранить файл проекта. Возможно файл занят другой программой или отсутствуют права на запись "
    "файлов.";
// The colon is part of the text, so code that puts the length after it must not add another.
inline constexpr char kShowLength[] = "Длительность презентации:";
inline constexpr char kFullscreenEnter[] = "Полноэкранный просмотр";
inline constexpr char kFullscreenLeave[] = "Выход из полноэкранного режима";
inline constexpr char kPlayTemplateHint[] = "Для просмотра анимации нажмите кнопку Play на середине слайда...";
inline constexpr char kDeleteAllSlides[] = "Удалить все слайды из проекта?";
inline constexpr char kRandomTransitions[] = "Заменить текущие переходы на случайные?";

// The slide editor.
inline constexpr char kEditorCaption[] = "Редактор слайда";
inline constexpr char kEditorTemplateCaption[] = "Редактор заставок";
inline constexpr char kEditorPreviewCaption[] = "Просмотр";
inline constexpr char kEditorPageSlide[] = "Слайд";
inline constexpr char kEditorPageLayer[] = "Слой";
inline constexpr char kEditorPageAnimation[] = "Анимация";
inline constexpr char kEditorPageAudio[] = "Звуки";
inline constexpr char kEditorSave[] = "Сохранить";
// The same word as kCancel and kProgressCancel, but a constant of its own: rewording one leaves
// the other two as they are.
inline constexpr char kEditorCancel[] = "Отмена";
inline constexpr char kEditorClose[] = "Закрыть";
inline constexpr char kEditorSaveAsTemplate[] = "Сохранить как шаблон";
inline constexpr char kEditorAddToPresentation[] = "Добавить в презентацию";
inline constexpr char kEditorNoLayer[] = "Выделите слой для изменения...";
// Slide and template need a sentence each, because the Russian participle agrees with its noun:
// "изменен" for "слайд", "изменена" for "заставка".
inline constexpr char kEditorSlideChanged[] = "Слайд был изменен. Сохранить изменения?";
inline constexpr char kEditorTemplateChanged[] = "Заставка была изменена. Сохранить изменения?";
inline constexpr char kEditorSaveFailed[] = "Не удалось сохранить слайд.";
inline constexpr char kEditorNoOpenGL[] = "Не удалось создать контекст OpenGL: редактор слайда недоступен.";
inline constexpr char kEditorAddKeyFrameHere[] = "Добавить ключевой кадр для данного времени?";
inline constexpr char kEditorChooseLayer[] = "Для добавления анимации выберите нужный слой.";
inline constexpr char kEditorDeleteKeyFrame[] = "Удалить текущий ключевой кадр?";
inline constexpr char kEditorKeyFramesTitle[] = "Ключевые кадры для анимации:";
// Ends in the number sign without a blank, so a 3 put straight after it reads "Ключевой кадр №3".
inline constexpr char kEditorKeyFrameItem[] = "Ключевой кадр №";
inline constexpr char kEditorAddKeyFrame[] = "Добавить";
inline constexpr char kEditorDeleteKeyFrameButton[] = "Удалить ключевой кадр";
inline constexpr char kEditorLesson[] = "Посмотрите обучающее видео по редактированию слайдов и настройке анимации";
inline constexpr char kEditorLessonButton[] = "Посмотреть видеоурок";
inline constexpr char kEditorCameraHint[] = "Управление камерой служит для анимации всего слайда со слоями.";
inline constexpr char kEditorCamera[] = "Камера";
inline constexpr char kEditorTemplateNameCaption[] = "Добавить в шаблоны";
inline constexpr char kEditorTemplateNameTitle[] = "Введите имя шаблона";
inline constexpr char kEditorTemplateNameDefault[] = "Новый шаблон";
// Unlike kEditorSaveFailed, this text and the next begin with a small letter and have no full
// stop: they read as a reason given within a longer message, not as a message alone.
inline constexpr char kEditorTemplateSaveFailed[] = "папка шаблонов недоступна";
inline constexpr char kEditorGrabFailed[] = "кадр слайда не был получен вовремя";
inline constexpr char kEditorMenuCut[] = "Вырезать";
inline constexpr char kEditorMenuCopy[] = "Копировать";
inline constexpr char kEditorMenuPaste[] = "Вставить";
inline constexpr char kEditorMenuDelete[] = "Удалить";
inline constexpr char kEditorMenuUp[] = "Переместить выше";
inline constexpr char kEditorMenuDown[] = "Переместить ниже";
inline constexpr char kEditorMenuDuplicate[] = "Дублировать";
inline constexpr char kEditorClipart[] = "Клипарт";
inline constexpr char kEditorText[] = "Текст";
inline constexpr char kEditorShape[] = "Фигура";
inline constexpr char kEditorPhoto[] = "Фото";

// The project.
inline constexpr char kNewProjectName[] = "Проект 1";
// In Qt's filter form ";;" parts the entries and the brackets hold the patterns. Here the patterns
// are part of the text, while kAllFiles gets its "(*)" from pictureOpenFilter, so another project
// extension has to be written inside these brackets.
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
// The "\n" is a fixed line break, so after a rewording the break has to be placed anew by hand.
inline constexpr char kFirstSaveText1[] =
    "Сохранить проект - это значит сохранить все настройки вашей презентации\nдля дальнейшей работы.";
// Stops after "используйте", in mid-sentence, and kFirstSaveText3 completes it. The two only make
// sense read in this order, and a change to one has to fit the other.
inline constexpr char kFirstSaveText2[] =
    "Чтобы сохранить презентацию в видео формате (для отправки по e-mail,\nразмещения на YouTube, в социальных "
    "сетях и т.п.) используйте";
// Quotes the tab by its caption, so renaming the tab means changing this text too.
inline constexpr char kFirstSaveText3[] = "вкладку \"СОЗДАТЬ\" в верхней части окна программы.";
inline constexpr char kFirstSaveButton[] = "Сохранить проект";
inline constexpr char kCancel[] = "Отмена";

// The progress window.
inline constexpr char kProgressCaption[] = "Загрузка...";
inline constexpr char kProgressGroup[] = "Пожалуйста подождите...";
inline constexpr char kProgressCancel[] = "Отмена";

// The start page.
inline constexpr char kStartNewProject[] = "Новый проект";
inline constexpr char kStartOpenProject[] = "Открыть проект";
inline constexpr char kStartRecentProjects[] = "Недавние проекты:";
inline constexpr char kStartEmpty[] = "Пусто";
inline constexpr char kStartShowAtStart[] = "Показывать этот диалог при запуске программы";

// The review prompt.
inline constexpr char kReviewCaption[] = "Оставьте ваш отзыв о программе";
inline constexpr char kReviewTitle[] = "Вам нравится Zentavo?";
inline constexpr char kReviewText[] =
    "Помогите нам сделать программу ещё лучше, оставив свой отзыв или предложив новые функции.";
inline constexpr char kReviewAdd[] = "Добавить отзыв";
inline constexpr char kReviewPropose[] = "Предложить новую функцию";
inline constexpr char kReviewNoShow[] = "Не показывать это окно";
// Shared with the no-browser notice, whose close button takes this caption; a wording that suits
// one window only would show in the other as well.
inline constexpr char kClose[] = "Закрыть";

// The notice that no browser opened a web address.
inline constexpr char kNoBrowserText[] =
    "Не удалось открыть страницу: на компьютере не найден браузер. "
    "Скопируйте адрес и откройте его в браузере сами:";
// Labels the button that puts the address on the clipboard. The address field stands between this
// button and kNoBrowserText, whose final colon leads into it.
inline constexpr char kNoBrowserCopy[] = "Копировать адрес";

// The getting-started tour.
inline constexpr char kHowToStartCaption[] = "Как начать работу в программе Zentavo?";
// The size comes from the initialiser: five entries, indexes 0 to 4. Each text carries its own
// number, one above its index ("Шаг 1" at index 0), so moving or inserting a step means
// renumbering the texts.
inline constexpr const char* kHowToStartSteps[] = {
    "Шаг 1. Добавьте готовые слайды",       "Шаг 2. Выберите желаемый стиль",
    "Шаг 3. Отредактируйте тексты слайдов", "Шаг 4. Добавьте фотографии и музыку",
    "Шаг 5. Создайте видео в нужном формате",
};
inline constexpr char kHowToStartTutorial[] = "Он-лайн учебник";
inline constexpr char kHowToStartDoNotShow[] = "Больше не показывать";

// The about box.
inline constexpr char kAboutCaption[] = "О программе...";
// The bare word, without blank or colon: a version number appended to it needs its own separator.
inline constexpr char kAboutVersion[] = "Версия";
inline constexpr char kAboutInfo[] =
    "Zentavo - программа для создания презентаций и видеороликов из фотографий, текста и музыки: готовые слайды, "
    "стили, переходы и эффекты помогают быстро сделать яркое видео для вашего дела.";
inline constexpr char kAboutSite[] = "Сайт программы";
inline constexpr char kAboutSupport[] = "Техническая поддержка";

// The error report.
inline constexpr char kExceptionText1[] =
    "В процессе работы программы обнаружена ошибка. Просьба сообщить о ней в службу поддержки.";
// The colon leads into the error message itself, so this line belongs directly above it.
inline constexpr char kExceptionText2[] = "Пожалуйста, скопируйте и отправьте сообщение:";
inline constexpr char kExceptionSupport[] = "Служба поддержки";

// The file dialogs: the filter entries of every picture and of every file,
// and the question before a file is replaced ("%1": its name).
inline constexpr char kAllPictures[] = "Все изображения";
// pictureOpenFilter adds the brackets and patterns to this text and to kAllPictures, so neither
// may contain its own; the entry would otherwise end with two pairs of brackets.
inline constexpr char kAllFiles[] = "Все файлы";
// The mark has to survive any rewording, or the question no longer says which file would be
// replaced.
inline constexpr char kReplaceFile[] = "%1 уже существует.\nВы хотите заменить его?";

// The microphone recording.
inline constexpr char kRecordCaption[] = "Запись с микрофона";
inline constexpr char kRecordInfo[] = "Запись звука будет происходить с микрофона по умолчанию";
inline constexpr char kRecordFormat[] = "Формат:";
inline constexpr char kRecordMode[] = "Режим:";
inline constexpr char kRecordSampleRate[] = "Частота:";
inline constexpr char kRecordBitrate[] = "Битрейт:";
// Code that takes a choice by its position depends on this order: 0 is WAV, 1 is MP3, 2 is FLAC. A
// new format is least disruptive at the end.
inline constexpr const char* kRecordFormats[] = {"WAV", "MP3", "FLAC"};
// Index 0 is one channel and index 1 is two, so the channel count is the index plus one.
inline constexpr const char* kRecordModes[] = {"Моно", "Стерео"};
// Runs from the highest rate down: index 0 is 48000, index 3 is 22050. These are captions with the
// unit included, so numeric rates have to be kept elsewhere in the same order.
inline constexpr const char* kRecordSampleRates[] = {"48000 Гц", "44100 Гц", "32000 Гц", "22050 Гц"};
// Also from high to low, with eight entries: index 0 is 320, index 4 is 128 and index 7 is 48.
inline constexpr const char* kRecordBitrates[] = {"320 Кбит", "256 Кбит", "192 Кбит", "160 Кбит",
                                                  "128 Кбит", "96 Кбит",  "64 Кбит",  "48 Кбит"};
// One digit for the hours and two each for minutes and seconds; 65 seconds in the same form is
// "0:01:05".
inline constexpr char kRecordTimeZero[] = "0:00:00";
inline constexpr char kRecordStart[] = "Начать запись";
inline constexpr char kRecordStartNew[] = "Начать новую запись";
inline constexpr char kRecordPause[] = "Пауза";
inline constexpr char kRecordResume[] = "Возобновить";
inline constexpr char kRecordStop[] = "Остановить";
inline constexpr char kRecordAddToSlide[] = "Добавить к слайду";
inline constexpr char kRecordSaveCaption[] = "Сохранить как";
// Carries no extension, so one that matches the chosen format has to be added.
inline constexpr char kRecordDefaultName[] = "Запись";
// "Аудио в формате MP3 (*.mp3)": the word, then the extension.
inline constexpr char kRecordFilter[] = "Аудио в формате";
// This text and the five after it separate the points where a recording can fail: loading the
// encoder modules, starting the microphone, opening the file, and then, while recording, a general
// error, a lost device and a failed write.
inline constexpr char kRecordNoEncoder[] = "Не удалось загрузить модули FFmpeg.";
inline constexpr char kRecordNoMicrophone[] = "Не удалось запустить запись с микрофона, возможно он не подключен.";
inline constexpr char kRecordFileUnavailable[] =
    "Запись в указанный файл недоступна. Возможно он открыт в другой программе, либо нет доступа на запись данных.";
inline constexpr char kRecordFailed[] = "В процессе записи произошла ошибка";
inline constexpr char kRecordDeviceLost[] = "Микрофон отключен или перестал передавать звук.";
inline constexpr char kRecordWriteFailed[] = "Не удалось записать данные в файл.";

// Automatic backups.
inline constexpr char kProjectBackupFound[] = "Для данного проекта была создана резервная копия. Загрузить ее?";
// For a new project that was never saved, while the text above speaks of the project at hand and
// the one below of the previous project. In all three, yes means that the backup is loaded.
inline constexpr char kNewProjectBackupFound[] =
    "Предыдущий новый проект не был сохранен, загрузить его резервную копию?";
inline constexpr char kLastProjectBackupFound[] = "Предыдущий проект не был сохранен, загрузить его резервную копию?";

// The animation reset.
inline constexpr char kClearAnimationOne[] = "Вся анимация слоев на выделенном слайде будет очищена. Продолжить?";
// The plural of the question above; Russian changes both noun and participle, so the caller has to
// choose by whether one slide or several are selected.
inline constexpr char kClearAnimationMany[] = "Вся анимация слоев на выделенных слайдах будет очищена. Продолжить?";

}  // namespace zt::app::texts
