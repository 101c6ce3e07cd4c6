#pragma once

#include <QString>

class QFileSystemModel;
class QTreeView;

// Shows path in a folder tree over a file-system model: the folders above it are
// expanded, it becomes the current node and is scrolled into view; a folder is opened
// too. The model lists folders in the background, so a node placed at once has no row
// in the tree yet: the showing is repeated whenever the model has loaded one of the
// folders on the way, until the path's own folder (a folder: its contents) is loaded.
// Once the user chooses another node the tree is left alone.
//
// The first showing happens before the call returns; setting the current node there
// signals currentChanged as a click would, later showings move nothing the user sees
// beyond expanding and scrolling.
void ShowPathInTree(QTreeView& tree, QFileSystemModel& model, const QString& path);
