// Soak of the main window with panes that do nothing: 10,000 pane switches, 10,000 openings of the
// bookmark editor and 10,000 "GO!". Prints the resident memory after the first tenth and at the end
// of each, and fails when it grew by more than a bound: memory must stay flat. Built with
// AddressSanitizer by scripts/stress, where LeakSanitizer also checks for leaks at exit.
#include "addressbox/dropdowncombobox.h"
#include "browser/browserpane.h"
#include "tests/guisupport/dialogdriver.h"
#include "tests/guisupport/formfixture.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {

class QuietPane : public BrowserPane
{
public:
    using BrowserPane::BrowserPane;
    void Navigate(const QString &, const QVariant &) override {}
};

long residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs step count times; returns false when memory grew by more than boundKiB after warming up.
bool soak(const char *name, int count, long boundKiB, const std::function<void(int)> &step)
{
    long warm = 0;
    for (int i = 0; i < count; ++i) {
        step(i);
        if (i == count / 10)
            warm = residentKiB();
    }
    QCoreApplication::processEvents();
    const long end = residentKiB();
    std::printf("%s: %d times, resident %ld KiB after a tenth, %ld KiB at the end\n", name, count,
                warm, end);
    return end - warm <= boundKiB;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? atoi(argv[1]) : 10000;
    const long bound = argc > 2 ? atol(argv[2]) : 8 * 1024;
    bool flat = true;
    {
        FormFixture fixture("[Today]\nB1=http://one/\nB2=http://two/\nB3=http://three/\n"
                            "B4=http://four/\nB5=http://five/\n[Search]\nA=http://search/\n",
                            QStringList(), [](QWidget *parent) { return new QuietPane(parent); });
        if (!fixture.showMainWindow()) {
            std::fprintf(stderr, "the main window was not shown\n");
            return 1;
        }
        QPushButton *openers[] = {Form1->Button1, Form1->Button2, Form1->Button3,
                                  Form1->Button4, Form1->Button5, Form1->BSearch};
        QPushButton *editors[] = {Form1->B1, Form1->B2, Form1->B3, Form1->B4, Form1->B5};

        flat &= soak("pane switches", count, bound,
                     [&](int i) { QTest::mouseClick(openers[i % 6], Qt::LeftButton); });
        flat &= soak("editor openings", count, bound, [&](int i) {
            whenEditorShown([i] {
                if (i % 2)
                    QTest::mouseClick(Form2->Button1, Qt::LeftButton);
                else
                    Form2->close();
            });
            QTest::mouseClick(editors[i % 5], Qt::LeftButton);
        });
        flat &= soak("GO!", count, bound, [&](int i) {
            Form1->ComboBox1->setEditText(QStringLiteral("http://soak.example/%1").arg(i % 500));
            QTest::mouseClick(Form1->BGo, Qt::LeftButton);
        });
        if (!fixture.boxes.messages.isEmpty()) {
            std::printf("error boxes: %s\n",
                        qPrintable(fixture.boxes.messages.join(QLatin1String(" | "))));
            flat = false;
        }
    }
    std::printf(flat ? "1 passed, 0 failed\n" : "0 passed, 1 failed\n");
    return flat ? 0 : 1;
}
