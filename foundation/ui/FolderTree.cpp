#include "foundation/ui/FolderTree.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

namespace {

// Keeps a path shown while the model loads the folders on its way; ends itself when
// the user touches the tree (a click, a key, the wheel, a scroll bar).
class PathKeeper : public QObject {
public:
    PathKeeper(QTreeView& tree, QFileSystemModel& model, const QString& target)
        : QObject(&tree), tree_(&tree), model_(&model), target_(target)
    {
        setObjectName(QString::fromLatin1(kName));
        for (QObject* watched : {static_cast<QObject*>(&tree), static_cast<QObject*>(tree.viewport()),
                 static_cast<QObject*>(tree.verticalScrollBar()), static_cast<QObject*>(tree.horizontalScrollBar())})
            watched->installEventFilter(this);
        later_.setSingleShot(true);
        later_.setInterval(0);
        connect(&later_, &QTimer::timeout, this, [this] { Show(); });
        // The rows of a loaded folder arrive, and are sorted, after the signal: the
        // showing waits for the event loop's next turn.
        connect(&model, &QFileSystemModel::directoryLoaded, this, [this](const QString& folder) {
            if (OnTheWay(QDir::cleanPath(folder)))
                later_.start();
        });
        connect(&model, &QAbstractItemModel::layoutChanged, this, [this] { later_.start(); });
        // Another node chosen, by the user or the program, is not taken back.
        if (QItemSelectionModel* selection = tree.selectionModel()) {
            connect(selection, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
                if (current.isValid() && model_ && current != model_->index(target_))
                    End();
            });
        }
    }

    static constexpr char kName[] = "pathKeeper";

    bool Show()
    {
        if (ended_ || !tree_ || !model_)
            return false;
        const QModelIndex index = model_->index(target_);
        if (!index.isValid() || !InsideRoot(index))
            return false;
        if (tree_->currentIndex() != index)
            tree_->setCurrentIndex(index);
        if (model_->isDir(index))
            tree_->expand(index);
        tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            End();
            break;
        case QEvent::Show:
        case QEvent::Resize:
            // Shown in a window that was not yet on the screen, the row was scrolled
            // for a viewport of another size.
            later_.start();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // At once, not only when the event loop deletes it: a showing already due must
    // not take the user's choice back.
    void End()
    {
        ended_ = true;
        later_.stop();
        deleteLater();
    }

    bool OnTheWay(const QString& folder) const
    {
        if (folder == target_)
            return true;
        return target_.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
    }

    bool InsideRoot(QModelIndex index) const
    {
        const QModelIndex root = tree_->rootIndex();
        while (index.isValid() && index != root)
            index = index.parent();
        return index == root;
    }

    QPointer<QTreeView> tree_;
    QPointer<QFileSystemModel> model_;
    const QString target_;
    QTimer later_;
    bool ended_ = false;
};

} // namespace

void ShowPathInTree(QTreeView& tree, QFileSystemModel& model, const QString& path)
{
    if (path.isEmpty())
        return;
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // One path per tree: a newer one replaces the one still waiting.
    delete tree.findChild<QObject*>(QString::fromLatin1(PathKeeper::kName), Qt::FindDirectChildrenOnly);
    auto* keeper = new PathKeeper(tree, model, target);
    if (!keeper->Show())
        delete keeper;
}
