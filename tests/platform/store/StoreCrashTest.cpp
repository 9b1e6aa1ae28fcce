#include "platform/store/ObjectContext.h"

#include "support/StoreTestHelpers.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QSet>

#include <csignal>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

namespace vellaro {
namespace {

constexpr int kRows = 2000;

// Every save rewrites all rows with the next generation number, forever; each finished
// save is reported on the pipe.
[[noreturn]] void rewriteForever(const QString& path, int reportFd) {
    auto coordinator = std::make_shared<PersistentStoreCoordinator>(test::noteModel());
    if (!coordinator->addPersistentStore(path, nullptr)) {
        ::_exit(2);
    }
    ObjectContext context(ConcurrencyType::MainQueue, coordinator);
    const auto rows = context.execute(FetchRequest(QStringLiteral("Note")), nullptr);
    if (!rows || rows->size() != kRows) {
        ::_exit(3);
    }
    for (qint64 generation = 1;; ++generation) {
        for (const ManagedObjectPtr& row : *rows) {
            row->setValue(QStringLiteral("rank"), generation);
            row->setValue(QStringLiteral("title"),
                          QString(300, QLatin1Char('a' + static_cast<char>(generation % 26))));
        }
        if (!context.save(nullptr)) {
            ::_exit(4);
        }
        if (::write(reportFd, &generation, sizeof generation) != sizeof generation) {
            ::_exit(5);
        }
    }
}

TEST(StoreCrashTest, KillDuringASaveLeavesEitherTheOldOrTheNewRows) {
    test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("store.sqlite"));
    {
        auto coordinator = test::openStore(test::noteModel(), path);
        ObjectContext context(ConcurrencyType::MainQueue, coordinator);
        for (int i = 0; i < kRows; ++i) {
            context.insertNewObject(QStringLiteral("Note"))->setValue(QStringLiteral("rank"), 0);
        }
        ASSERT_TRUE(context.save(nullptr));
    }

    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    for (int round = 0; round < 6; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            rewriteForever(path, fds[1]);
        }
        ::close(fds[1]);
        qint64 reported = 0;
        ASSERT_EQ(::read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported))
            << "the writer stopped before its first save";
        ::usleep(static_cast<useconds_t>(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        qint64 next = 0;
        while (::read(fds[0], &next, sizeof next) == static_cast<ssize_t>(sizeof next)) {
            reported = next;
        }
        ::close(fds[0]);

        auto coordinator = test::openStore(test::noteModel(), path);
        ObjectContext context(ConcurrencyType::MainQueue, coordinator);
        const auto rows = context.execute(FetchRequest(QStringLiteral("Note")), nullptr);
        ASSERT_TRUE(rows.has_value());
        ASSERT_EQ(rows->size(), kRows);
        QSet<qint64> generations;
        for (const ManagedObjectPtr& row : *rows) {
            generations.insert(row->value(QStringLiteral("rank")).toLongLong());
        }
        ASSERT_EQ(generations.size(), 1) << "round " << round << " holds a mix of saves";
        const qint64 found = *generations.begin();
        // A reported save is durable; one more may have finished before the kill.
        EXPECT_TRUE(found == reported || found == reported + 1)
            << "round " << round << ": found " << found << ", reported " << reported;
        // The next writer starts from zero again.
        for (const ManagedObjectPtr& row : *rows) {
            row->setValue(QStringLiteral("rank"), 0);
        }
        ASSERT_TRUE(context.save(nullptr));
    }
}

}  // namespace
}  // namespace vellaro
