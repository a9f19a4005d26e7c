// faultpost: the crash report sender. With no argument the report is sent at once, without a
// window; with any argument the apology dialog asks first.
#include <QApplication>

#include "fault_post_dialog.h"

int main(int argc, char** argv) {
  // Without an argument no window is ever shown, so no display is needed either: the report
  // goes out also where the program runs without one. The platform is chosen by argument, not
  // by environment, so that the mail client started later gets the user's own.
  static char platformOption[] = "-platform";
  static char offscreen[] = "offscreen";
  char* windowless[] = {argv[0], platformOption, offscreen, nullptr};
  const bool showDialog = argc > 1;
  int windowlessCount = 3;
  QApplication app(showDialog ? argc : windowlessCount, showDialog ? argv : windowless);
  app.setQuitOnLastWindowClosed(true);

  CFaultPostDialog dialog;
  // Qt's own options (-platform, -style, ...) are taken out of argc; the rest are counted.
  if (!showDialog || argc <= 1) {
    dialog.OnOK();
    return 0;
  }
  dialog.show();
  return app.exec();
}
