// The main window's pages of ready-made content: the ready slides (group
// list and thumbnails), the slide templates, the effects and the
// transitions. Their thumbnail views stay empty until the content
// controllers fill them.

#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "app/browser/thumbnail_list_view.h"
#include "app/content/actions_effects.h"
#include "app/content/actions_titles.h"
#include "app/content/actions_transitions.h"
#include "app/content/group_list_delegate.h"
#include "app/browser/actions_browser.h"
#include "app/main/commands.h"
#include "app/main/guarded.h"
#include "app/main/main_form.h"
#include "app/main/main_form_parts.h"
#include "app/storyboard/actions_story_board.h"

namespace zt::app {

namespace {

// The name and Tag tell the views apart: the transition pages pass Tag on as the browser group.
// The parent owns the view.
TThumbnailListView* thumbnails(QWidget* parent, const char* name, int tag, bool multiple) {
  auto* view = new TThumbnailListView(parent);
  view->setObjectName(name);
  view->Tag = tag;
  view->setMultiSelect(multiple);
  return view;
}

// "(пусто)" in the corner of a thumbnail view, shown by its controller
// while the view has no thumbnails.
void emptyLabel(TThumbnailListView* view, const char* name) {
  // A child of the view itself and in no layout, so it floats over the thumbnails' area and has to
  // be placed and sized by hand. Mouse events pass through it to what lies below.
  auto* label = new QLabel(QString::fromUtf8("(пусто)"), view);
  label->setObjectName(name);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->move(12, 12);
  label->adjustSize();
  label->hide();
}

// Callers cast layout() back to QHBoxLayout, so the row must stay of that type.
QWidget* bottomPanel(QWidget* parent, const char* name) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 4, 0, 4);
  return panel;
}

// The close button only runs onClose; hiding the panel is left to that handler. The text label is
// named after the panel, for example PanelHint_EffectsText.
QWidget* hintPanel(QWidget* parent, const char* name, const char* text, const char* closeName,
                   std::function<void()> onClose) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  panel->setAutoFillBackground(true);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(8, 4, 4, 4);
  auto* label = new QLabel(QString::fromUtf8(text), panel);
  label->setObjectName(QString::fromUtf8(name) + "Text");
  label->setWordWrap(true);
  row->addWidget(label, 1);
  auto* close = new QToolButton(panel);
  close->setObjectName(closeName);
  close->setText(QString::fromUtf8("✕"));
  QObject::connect(close, &QToolButton::clicked, panel, [onClose = std::move(onClose)] { guarded(onClose); });
  row->addWidget(close, 0, Qt::AlignTop);
  return panel;
}

// After a slide was added from a template: the buttons of the pages and
// the timeline's attachments follow.
void afterPaste(MainForm& form) {
  // The pasted slide can be the first one, which is when buttons that need slides, such as
  // ButtonRandomTransitions, change state.
  form.ActionsBrowser->UpdateButtons();
  form.ActionsBrowser->UpdateBrowserAddedImage();
  form.ActionsEffects->UpdateButtons();
  form.ActionsStoryBoard->UpdateAttachSlides();
  form.ActionsTransitions->UpdateButtons();
}

// Shared by the add buttons and the double clicks, so both ways of pasting refresh the same
// things.
void pasteTemplate(MainForm& form, TThumbnailListView* view) {
  form.ActionsTitles->PasteTemplate(view, -1, false);
  afterPaste(form);
}

// Category buttons of which only the pressed one stays down.
QButtonGroup* categoryButtons(QWidget* parent, QBoxLayout* row, const std::vector<std::pair<const char*, const char*>>& names,
                              std::function<void(int tag)> onPress) {
  // A button's place in names is its id and the tag handed to onPress, so the order of the list is
  // part of the behaviour. The first button starts pressed without onPress being called.
  auto* group = new QButtonGroup(parent);
  group->setExclusive(true);
  for (int tag = 0; tag < int(names.size()); ++tag) {
    auto* button = new QToolButton(parent);
    button->setObjectName(names[std::size_t(tag)].first);
    button->setText(QString::fromUtf8(names[std::size_t(tag)].second));
    button->setCheckable(true);
    button->setChecked(tag == 0);
    group->addButton(button, tag);
    row->addWidget(button);
  }
  row->addStretch(1);
  // idClicked reports clicks only. Code that calls setChecked, as ShowPage does for the transition
  // buttons, does not run onPress again.
  QObject::connect(group, &QButtonGroup::idClicked, parent, [onPress = std::move(onPress)](int tag) {
    guarded([&] { onPress(tag); });
  });
  return group;
}

}  // namespace

// The group list and the right column share the middle row, which takes the spare height; the
// bottom panel lies below both. form.PageCollages must exist already, as it becomes the parent of
// what is built here.
void buildPageCollages(MainForm& form) {
  QWidget* page = form.PageCollages;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  auto* middle = new QHBoxLayout;
  column->addLayout(middle, 1);

  form.ListBoxCollageGroup = new QListWidget(page);
  form.ListBoxCollageGroup->setObjectName("ListBoxCollageGroup");
  // setItemDelegate takes no ownership; the list box as parent is what deletes the delegate.
  form.ListBoxCollageGroup->setItemDelegate(new TGroupListDelegate(form.ListBoxCollageGroup));
  form.ListBoxCollageGroup->setUniformItemSizes(true);
  form.ListBoxCollageGroup->setFixedWidth(150);
  for (const char* group : {"Общие", "Титульные", "Призывы", "Списки", "Фотографии", "Визитки"}) {
    form.ListBoxCollageGroup->addItem(QString::fromUtf8(group));
  }
  // itemClicked comes from the mouse only, so selecting a row in code does not run the handler.
  QObject::connect(form.ListBoxCollageGroup, &QListWidget::itemClicked, page,
                   [&form] { guarded([&form] { form.ListBoxCollageGroupClick(); }); });
  middle->addWidget(form.ListBoxCollageGroup);

  auto* right = new QVBoxLayout;
  middle->addLayout(right, 1);
  form.PanelHintCollageActions =
      hintPanel(page, "PanelHintCollageActions",
                "Данные слайды используются для призыва зрителей к действию.\nДобавьте их в конец презентации.",
                "sSpeedButton2", [&form] { form.HintCollageActionsClose(); });
  // Starts hidden. A hidden widget takes no room in the layout, so the thumbnails then fill the
  // column.
  form.PanelHintCollageActions->hide();
  right->addWidget(form.PanelHintCollageActions);
  form.BrowserCollages = thumbnails(page, "BrowserCollages", 0, false);
  emptyLabel(form.BrowserCollages, "LabelEmptyCollages");
  right->addWidget(form.BrowserCollages, 1);

  QWidget* bottom = bottomPanel(page, "PanelCollagesBottom");
  auto* row = static_cast<QHBoxLayout*>(bottom->layout());
  row->addWidget(pageButton(bottom, "ButtonEditCollage", "Изменить слайд", [&form] {
    form.ActionsTitles->EditTemplate(form.BrowserCollages, false);
  }));
  row->addStretch(1);
  form.ButtonAddCollage = pageButton(bottom, "ButtonAddCollage", "Добавить в презентацию",
                                     [&form] { pasteTemplate(form, form.BrowserCollages); });
  row->addWidget(form.ButtonAddCollage);
  column->addWidget(bottom);
  QObject::connect(form.BrowserCollages, &QAbstractItemView::doubleClicked, page,
                   [&form] { guarded([&form] { pasteTemplate(form, form.BrowserCollages); }); });
}

// The thumbnails take the spare height (stretch 1) between the folder button and the bottom row.
// form.TemplateGroup has to be set before, since it is copied into the view's Tag here.
void buildPageClips(MainForm& form) {
  QWidget* page = form.PageClips;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  column->addLayout(top);
  // The group is read from the button's Tag property at click time, so changing the property later
  // redirects the button. That also lets the handler be written before the property is set below.
  form.ButtonSlidesFolder2 = pageButton(page, "ButtonSlidesFolder2", "Шаблоны", [&form] {
    form.ActionsBrowser->ClearImagePreview();
    form.ActionsTitles->ShowSlides(form.ButtonSlidesFolder2->property("Tag").toInt());
  });
  form.ButtonSlidesFolder2->setCheckable(true);
  form.ButtonSlidesFolder2->setChecked(true);
  form.ButtonSlidesFolder2->setProperty("Tag", MainForm::kDefaultTemplateGroup);
  top->addWidget(form.ButtonSlidesFolder2);
  top->addStretch(1);
  form.BrowserSlides = thumbnails(page, "BrowserSlides", form.TemplateGroup, false);
  emptyLabel(form.BrowserSlides, "LabelEmptySlides");
  column->addWidget(form.BrowserSlides, 1);

  form.PanelClipsBottom = bottomPanel(page, "PanelClipsBottom");
  auto* row = static_cast<QHBoxLayout*>(form.PanelClipsBottom->layout());
  form.ButtonNewSlide = pageButton(form.PanelClipsBottom, "ButtonNewSlide", "Создать",
                                   [&form] { form.ActionsTitles->EditTemplate(nullptr, false); });
  form.ButtonEditSlide = pageButton(form.PanelClipsBottom, "ButtonEditSlide", "Изменить",
                                    [&form] { form.ActionsTitles->EditTemplate(form.BrowserSlides, false); });
  form.ButtonDeleteSlide = pageButton(form.PanelClipsBottom, "ButtonDeleteSlide", "Удалить",
                                      [&form] { form.ActionsTitles->DeleteTemplate(form.BrowserSlides); });
  form.ButtonAddSlide = pageButton(form.PanelClipsBottom, "ButtonAddSlide", "Добавить в презентацию",
                                   [&form] { pasteTemplate(form, form.BrowserSlides); });
  // glyph is a dynamic property: Qt merely stores it, and whatever draws the button has to look it
  // up by this name.
  form.ButtonNewSlide->setProperty("glyph", QStringLiteral("+"));
  form.ButtonEditSlide->setProperty("glyph", QString::fromUtf8("✎"));
  form.ButtonDeleteSlide->setProperty("glyph", QString::fromUtf8("✕"));
  form.ButtonAddSlide->setProperty("glyph", QString::fromUtf8("⇩"));
  row->addWidget(form.ButtonNewSlide);
  row->addWidget(form.ButtonEditSlide);
  row->addWidget(form.ButtonDeleteSlide);
  row->addStretch(1);
  row->addWidget(form.ButtonAddSlide);
  column->addWidget(form.PanelClipsBottom);
  QObject::connect(form.BrowserSlides, &QAbstractItemView::doubleClicked, page,
                   [&form] { guarded([&form] { pasteTemplate(form, form.BrowserSlides); }); });
}

// Category tags run from 0 to 3 in the order of the list and go to ShowEffects unchanged, so
// reordering the buttons changes what they show.
void buildPageEffects(MainForm& form) {
  QWidget* page = form.PageEffects;
  auto* column = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  column->addLayout(top);
  categoryButtons(page, top,
                  {{"ButtonEffects1", "Все эффекты"},
                   {"ButtonEffects2", "Движения"},
                   {"ButtonEffects3", "Сложные"},
                   {"ButtonEffects4", "Необычные"}},
                  [&form](int tag) {
                    form.ActionsBrowser->ClearImagePreview();
                    form.ActionsEffects->ShowEffects(tag);
                  });
  form.PanelHint_Effects = hintPanel(page, "PanelHint_Effects", "Эффекты применяются только для слайдов с фотографиями.",
                                     "sSpeedButton1", [&form] { form.HintEffectsClose(); });
  column->addWidget(form.PanelHint_Effects);
  form.BrowserEffects = thumbnails(page, "BrowserEffects", 0, false);
  emptyLabel(form.BrowserEffects, "LabelEmptyEffects");
  column->addWidget(form.BrowserEffects, 1);
  QObject::connect(form.BrowserEffects, &QAbstractItemView::doubleClicked, page,
                   [&form] { guarded([&form] { form.ButtonApplyEffectClick(); }); });
  // pressed comes when the mouse button goes down, ahead of clicked, so the buttons also follow a
  // press that turns into a drag.
  QObject::connect(form.BrowserEffects, &QAbstractItemView::pressed, page,
                   [&form] { guarded([&form] { form.ActionsEffects->UpdateButtons(); }); });

  form.PanelEffectsBottom = bottomPanel(page, "PanelEffectsBottom");
  auto* row = static_cast<QHBoxLayout*>(form.PanelEffectsBottom->layout());
  // Goes through the registered command, so button and command share one handler. The lookup
  // happens at click time, so ItemClearAnimation has to be registered by then under this name.
  form.ButtonResetAnimation = pageButton(form.PanelEffectsBottom, "ButtonResetAnimation", "Сбросить анимацию",
                                         [&form] { form.Commands().action("ItemClearAnimation")->trigger(); });
  form.ButtonRandomEffects = pageButton(form.PanelEffectsBottom, "ButtonRandomEffects", "Случайные эффекты",
                                        [&form] { form.ActionsEffects->RandomEffects(); });
  form.ButtonApplyEffect = pageButton(form.PanelEffectsBottom, "ButtonApplyEffect", "Применить к слайду",
                                      [&form] { form.ButtonApplyEffectClick(); });
  form.ButtonResetAnimation->setProperty("glyph", QString::fromUtf8("↺"));
  form.ButtonRandomEffects->setProperty("glyph", QString::fromUtf8("⚄"));
  row->addWidget(form.ButtonResetAnimation);
  row->addWidget(form.ButtonRandomEffects);
  row->addStretch(1);
  row->addWidget(form.ButtonApplyEffect);
  column->addWidget(form.PanelEffectsBottom);
}

// Two numberings meet here: category tags and tab pages run from 0, browser groups and button
// names from 1. The third button, ButtonTransitions3, has tag 2, shows tab 2 and belongs to
// BrowserTransitions[2], whose Tag is 3.
void buildPageTransitions(MainForm& form) {
  QWidget* page = form.PageTransitions;
  auto* column = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  column->addLayout(top);
  // The handler reads PageControlTransitions when clicked, so it may be connected before the
  // control is created below. The -1 asks ShowPage to leave no thumbnail selected on the new page.
  categoryButtons(page, top,
                  {{"ButtonTransitions1", "Стандартные"},
                   {"ButtonTransitions2", "3D переходы"},
                   {"ButtonTransitions3", "Градиенты"},
                   {"ButtonTransitions4", "Двойные"}},
                  [&form](int tag) {
                    form.PageControlTransitions->setCurrentIndex(tag);
                    form.ActionsTransitions->ShowPage(tag, -1);
                  });

  form.PageControlTransitions = new QTabWidget(page);
  form.PageControlTransitions->setObjectName("PageControlTransitions");
  // The category buttons take the place of the tabs; ShowPage keeps the two in step.
  form.PageControlTransitions->tabBar()->hide();
  const struct {
    const char* page;
    const char* caption;
    const char* view;
  } pages[] = {{"PageTransitions1", "Стандартные", "BrowserTransitions1"},
               {"PageTransitions2", "3D", "BrowserTransitions2"},
               {"PageTransitions3", "Градиенты", "BrowserTransitions3"},
               {"PageControlTransition4", "Двойные", "BrowserTransitions4"}};
  // The order of pages must follow kBrowserFolders and the group numbers, since tab i,
  // BrowserTransitions[i] and Tag i + 1 all mean the same page.
  for (int i = 0; i < 4; ++i) {
    // No parent yet: addTab hands the widget to the tab control.
    auto* sub = new QWidget;
    sub->setObjectName(pages[i].page);
    auto* fill = new QVBoxLayout(sub);
    fill->setContentsMargins(0, 0, 0, 0);
    TThumbnailListView* view = thumbnails(sub, pages[i].view, i + 1, false);
    fill->addWidget(view);
    form.BrowserTransitions[i] = view;
    form.PageControlTransitions->addTab(sub, QString::fromUtf8(pages[i].caption));
    // A click on row 4 of the third page calls PlayTransition(3, 4), which plays that transition
    // on the timeline's current slide without keeping it. UpdateButtons goes first so that
    // ButtonApplyAll follows the new selection.
    QObject::connect(view, &QAbstractItemView::clicked, sub, [&form, view](const QModelIndex& index) {
      guarded([&] {
        form.ActionsTransitions->UpdateButtons();
        form.ActionsTransitions->PlayTransition(view->Tag, index.row());
      });
    });
    // The first click of the pair has already asked for a preview. ApplyTransition ends it first,
    // giving the slide its own transition back, and then writes the chosen one to the selected
    // slides.
    QObject::connect(view, &QAbstractItemView::doubleClicked, sub,
                     [&form] { guarded([&form] { form.ActionsTransitions->ApplyTransition(-1, false); }); });
  }
  column->addWidget(form.PageControlTransitions, 1);

  form.PanelTransitionsBottom = bottomPanel(page, "PanelTransitionsBottom");
  auto* row = static_cast<QHBoxLayout*>(form.PanelTransitionsBottom->layout());
  // Stored in the form because UpdateButtons enables it through that pointer when there are
  // frames.
  form.ButtonRandomTransitions = pageButton(form.PanelTransitionsBottom, "ButtonRandomTransitions",
                                            "Случайные переходы", [&form] { form.ButtonRandomTransitionsClick(); });
  form.ButtonRandomTransitions->setProperty("glyph", QString::fromUtf8("⚄"));
  row->addWidget(form.ButtonRandomTransitions);
  row->addStretch(1);
  // UpdateButtons finds this button by its object name, so the two names must stay the same. With
  // ForAll set, the Index of -1 is not looked at.
  row->addWidget(pageButton(form.PanelTransitionsBottom, "ButtonApplyAll", "Применить ко всем",
                            [&form] { form.ActionsTransitions->ApplyTransition(-1, true); }));
  column->addWidget(form.PanelTransitionsBottom);
}

}  // namespace zt::app
