#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QWidget;

namespace core {

struct TDataModule01;

// The main windows open the windows of the working areas by class name and constructor arguments. The areas
// sit above core, so each registers its windows at program start; a window not yet built opens a placeholder
// that names the area and shows the arguments it got.
struct WindowCall {
    QString className;        // "TFrm_Kunden"
    QString area;             // "Kunden-Verwaltung", shown by the placeholder
    QStringList argNames;     // names of the constructor arguments, in their declared order
    QVariantList args;
};

class WindowRegistry {
public:
    // Opens the window modally; returns its modal result (2 = it could not start and was not shown).
    using Opener = std::function<int(QWidget* parent, TDataModule01& dm, const QVariantList& args)>;
    static void add(const QString& className, Opener opener);
    static bool has(const QString& className);
    static int open(QWidget* parent, TDataModule01& dm, const WindowCall& call);
    // Tests see which windows were asked for.
    static void setRecorder(std::function<void(const WindowCall&)> recorder);
    // What opens for a class name nobody registered (the windows library's placeholder); without one, open()
    // returns 2.
    using Fallback = std::function<int(QWidget* parent, const WindowCall& call)>;
    static void setFallback(Fallback fallback);
};

} // namespace core
