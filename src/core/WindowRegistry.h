#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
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

// What a window hands back: its modal result and its result fields (`Erg_...`) by name, so a picker of
// one area serves the others without their knowing its class.
struct WindowResult {
    enum Code { Rejected = 0, Accepted = 1, NotStarted = 2 };
    int code = Rejected;
    QVariantMap fields;
    bool accepted() const { return code == Accepted; }
    QVariant field(const QString& name) const { return fields.value(name); }
};

class WindowRegistry {
public:
    using Opener = std::function<WindowResult(QWidget* parent, TDataModule01& dm, const QVariantList& args)>;
    // A window without result fields: its opener returns only the modal result.
    using ModalOpener = std::function<int(QWidget* parent, TDataModule01& dm, const QVariantList& args)>;
    static void add(const QString& className, Opener opener);
    static void add(const QString& className, ModalOpener opener);
    static void remove(const QString& className);
    static bool has(const QString& className);
    // The class names registered, sorted.
    static QStringList names();
    // Opens the window modally (code NotStarted: it could not start and was not shown).
    static WindowResult open(QWidget* parent, TDataModule01& dm, const WindowCall& call);
    // Tests see which windows were asked for and answer in their place; nothing opens while one is set.
    using Recorder = std::function<WindowResult(const WindowCall&)>;
    static void setRecorder(Recorder recorder);
    // What opens for a class name nobody registered (the windows library's placeholder); without one, open()
    // answers NotStarted.
    using Fallback = std::function<WindowResult(QWidget* parent, const WindowCall& call)>;
    static void setFallback(Fallback fallback);
};

} // namespace core
