#pragma once
// The music list's drawing (one line per soundtrack track).

#include <string>

class QPainter;
class QRect;

namespace zt::app {

class MainForm;

// Draws the list's lines from the timeline's tracks.
void installMusicListDrawing(MainForm& form);
// One line: see music_list.cpp.
void DrawItemListBoxMusic(MainForm& form, QPainter& painter, int Index, const QRect& Rect);
// A track's path as its line shows it (fitted to the list's width).
std::string MusicListText(MainForm& form, const std::string& FileName);

}  // namespace zt::app
