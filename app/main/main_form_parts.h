#pragma once
// What each controller's folder adds to the main window: its pages (built
// into the window's fields) and its table of commands (menu items, their
// shortcuts and handlers). The window calls them once, after its
// controllers exist; the menus named here are made by the window first, so
// the bar's order is "Файл", "Правка", "Проект", "Слайд", "Настройки",
// "Справка".

#include <functional>

class QAbstractButton;
class QPushButton;
class QTabWidget;
class QWidget;

namespace zt::app {

class MainForm;

// The menus.
inline constexpr char kMenuFile[] = "MenuFile";
inline constexpr char kMenuEdit[] = "MenuEdit";
inline constexpr char kMenuProject[] = "MenuProject";
inline constexpr char kMenuSlide[] = "MenuSlide";
inline constexpr char kMenuSettings[] = "MenuSettings";
inline constexpr char kMenuHelp[] = "MenuHelp";
inline constexpr char kMenuRecent[] = "ItemRecentProjects";
inline constexpr char kPopupTimeLine[] = "PopupMenuTimeLine";
inline constexpr char kPopupTimeLineEdit[] = "ItemEdit";
inline constexpr char kPopupFit[] = "PopupMenuFit";
inline constexpr char kPopupMusic[] = "PopupMenuMusic";
inline constexpr char kPopupMusicList[] = "PopupMenuMusicList";
inline constexpr char kPopupBrowser[] = "PopupMenuBrowser";
inline constexpr char kPopupFavorites[] = "PopupMenuFavorites";
inline constexpr char kMenuAnimationMode[] = "ItemAnimationMode";
// The number of "Недавние проекты" items.
inline constexpr int kRecentProjectItems = 9;

// ---- pages
// The main page control: its tabs as wide as its tab bar's "tabWidth"
// property says.
QTabWidget* makePageTabs(QWidget* parent);
void buildPageCollages(MainForm& form);     // app/content/content_pages.cpp
void buildPageClips(MainForm& form);        // app/content/content_pages.cpp
void buildPageEffects(MainForm& form);      // app/content/content_pages.cpp
void buildPageTransitions(MainForm& form);  // app/content/content_pages.cpp
void buildPageBrowser(MainForm& form);      // app/browser/page_browser.cpp
void buildPageAddMusic(MainForm& form);     // app/music/page_music.cpp
void buildPageSave(MainForm& form);         // app/project/page_save.cpp

// ---- commands
void addProjectCommands(MainForm& form);       // file, recent projects, slide clipboard
void addProjectVideoCommands(MainForm& form);  // the three videos
void addStoryBoardCommands(MainForm& form);
void addMusicCommands(MainForm& form);
// The music source menu ("Коллекция музыки", "Выбрать файл") under a button.
void PopupMusicSource(MainForm& form, QWidget* Button);  // app/music/music_commands.cpp
void addBrowserCommands(MainForm& form);
void addContentCommands(MainForm& form);  // transitions, effects, styles
// Drags from the content pages' thumbnails onto the timeline.
void hookContentDrags(MainForm& form);  // app/content/content_drags.cpp

// ---- shared pieces of the pages
// A button with its object name and caption whose click runs the handler
// guarded.
QPushButton* pageButton(QWidget* parent, const char* name, const char* caption, std::function<void()> onClick);
// A button that shows its caption at `wideWidth` when `wide`, else is
// kCollapsedButtonWidth wide without caption and with its caption as hint.
// The caption is kept in the button's "caption" property.
void setButtonCaptionShown(QAbstractButton* button, bool wide, int wideWidth);

}  // namespace zt::app
