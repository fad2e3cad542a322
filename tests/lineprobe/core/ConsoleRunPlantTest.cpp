// The console run against the simulated plant's own controllers, in process: no second program and
// no time-out to race, so the shares are exact whatever the machine's load. The same plant runs as a
// separate program on a pseudo-terminal in the whole-program and window tests.

#include <gtest/gtest.h>

#include <sstream>

#include "lineprobe/core/ConsoleRun.h"
#include "plantsim/model/InProcessChannel.h"
#include "plantsim/model/Plant.h"
#include "tests/lineprobe/core/FakeBus.h"

namespace {

TEST(ConsoleRunPlant, AHealthyControllerAnswersEveryExchangeAndAFlakyOneEverySecond) {
    plantsim::Plant plant(plantsim::LineProtocol::Direct);
    plant.AddDirectController(0x10);
    plant.AddDirectController(0x11);
    plant.SetFault(0x11, *plantsim::ParseFault("every:2"));
    plant.AddDirectController(0x7F);
    plant.SetFault(0x7F, *plantsim::ParseFault("silent"));
    plantsim::InProcessChannel line(plant);

    lineprobe::ConsoleOptions options;
    options.port = "ttyLINE";
    options.rateIndex = 4;  // 9600 bit/s
    options.test = true;
    lineprobe_test::FakeReplyClock clock;
    std::ostringstream out, err;
    EXPECT_EQ(lineprobe::RunConsole(options, line, clock, out, err), lineprobe::kExitDone) << err.str();
    EXPECT_EQ(out.str(),
              "Найдено: 0x10\nНайдено: 0x11\n"
              "Проверка 0x10: 100%\nПроверка 0x11: 50%\n"
              "Статистика ответов:\n"
              "0x10: нет ответа 0, искажено 0\n"
              "  мин/мед/макс, мс: 0.0/0.0/0.0\n"
              "0x11: нет ответа 50, искажено 0\n"
              "  мин/мед/макс, мс: 0.0/0.0/0.0\n");
}

}  // namespace
