// Placed before Qt's own headers on the include path of the rules libraries only: every QtWidgets and
// QtPrintSupport header includes this file first, so a widget in a rules file stops the build here.
#error "Widgets and QPrinter belong to the windows library: move this code into a *_form file."
