#include "session/queue_line.h"
#include "session/queue_pane.h"
#include "session/quick_connect.h"
#include "session/transfer_queue.h"
#include "session/transfer_queue_file.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace brisk {
// Failures show an item as its line in the queue file.
void PrintTo(const QueueItem& item, std::ostream* out)
{
    *out << FormatQueueLine(item);
}
} // namespace brisk

namespace brisk::transfer_queue_test {

const QueueSite kSiteA = StoredSite("Work/Site A");
const QueueSite kSiteB{"", "ftp.example.org", 2121, "bob", 3};

TransferJob job(std::string name, const QueueSite& site = kSiteA, int64_t size = 10)
{
    return {TransferDirection::Download, "/home/u/" + name, "/pub/" + name, size, site};
}

QueueItem item(uint64_t id, QueueState state, std::string failure = "")
{
    QueueItem made;
    made.id = id;
    made.job = job("f" + std::to_string(id));
    made.state = state;
    made.failure = std::move(failure);
    return made;
}

std::string ids(const TransferQueue& queue)
{
    std::string text;
    for (const QueueItem& i : queue.items())
        text += std::to_string(i.id);
    return text;
}

// The ids of a view's rows, each checked against rowOf.
std::string rows(const TransferQueue& queue, QueueView view)
{
    std::string text;
    for (size_t r = 0; r < queue.rowCount(view); ++r) {
        text += std::to_string(queue.row(view, r).id);
        EXPECT_EQ(queue.rowOf(view, queue.row(view, r).id), r);
    }
    EXPECT_EQ(queue.counts().inView(view), text.size());
    return text;
}

TEST(TransferQueue, EachReportMovesOnlyTheStateItBelongsTo)
{
    using Op = std::function<bool(TransferQueue&, uint64_t)>;
    const struct {
        const char* name;
        Op run;
        const char* after;   // the state after it, from queued, running, failed, done, skipped
        const char* taken;   // whether it returned true, from the same states
    } cases[] = {
        {"take next", [](TransferQueue& q, uint64_t) { return q.takeNext().has_value(); }, "rrfds", "+----"},
        {"progress", [](TransferQueue& q, uint64_t id) { return q.reportProgress(id, 7); }, "qrfds", "-+---"},
        {"done", [](TransferQueue& q, uint64_t id) { return q.finishDone(id); }, "qdfds", "-+---"},
        {"skipped", [](TransferQueue& q, uint64_t id) { return q.finishSkipped(id); }, "qsfds", "-+---"},
        {"failed", [](TransferQueue& q, uint64_t id) { return q.finishFailed(id, "550 No"); }, "qffds", "-+---"},
        {"put back", [](TransferQueue& q, uint64_t id) { return q.putBack(id); }, "qqfds", "-+---"},
        {"retry", [](TransferQueue& q, uint64_t id) { q.retry({id}); return true; }, "qrqds", "+++++"},
    };
    const std::string letters = "qrfds";
    for (const auto& c : cases)
        for (size_t from = 0; from < letters.size(); ++from) {
            SCOPED_TRACE(std::string(c.name) + " from " + letters[from]);
            TransferQueue queue;
            queue.restore({item(1, from == 1 ? QueueState::Queued : QueueState(from), from == 2 ? "550 Old" : "")}, 2);
            if (from == 1) {
                ASSERT_TRUE(queue.takeNext());
            }
            EXPECT_EQ(c.run(queue, 1), c.taken[from] == '+');
            const QueueItem& now = *queue.find(1);
            EXPECT_EQ(letters[size_t(now.state)], c.after[from]);
            EXPECT_EQ(now.failure, now.state != QueueState::Failed ? "" : from == 2 ? "550 Old" : "550 No");
            EXPECT_EQ(now.attempts, c.after[from] == 'r' || from == 1 ? 1 : 0);
            EXPECT_EQ(now.moved, from == 1 && std::string(c.name) == "progress" ? 7 : 0);
        }
}

TEST(TransferQueue, ReorderRemoveAndClearKeepTheViewsInQueueOrder)
{
    const struct {
        const char* name;
        std::function<void(TransferQueue&)> run;
        const char* order;
        const char *queued, *failed, *successful;
    } cases[] = {
        {"nothing", [](TransferQueue&) {}, "123456", "156", "2", "34"},
        {"to top", [](TransferQueue& q) { q.moveToTop({6, 2}); }, "261345", "615", "2", "34"},
        {"to bottom", [](TransferQueue& q) { q.moveToBottom({4, 1, 99}); }, "235614", "561", "2", "34"},
        {"remove", [](TransferQueue& q) { q.remove({3, 6, 99}); }, "1245", "15", "2", "4"},
        {"clear successful", [](TransferQueue& q) { q.clearSuccessful(); }, "1256", "156", "2", ""},
        {"retry all failed", [](TransferQueue& q) { q.retryAllFailed(); }, "123456", "1256", "", "34"},
        {"retry others", [](TransferQueue& q) { q.retry({1, 3, 4}); }, "123456", "156", "2", "34"},
        {"add", [](TransferQueue& q) { q.add({job("a"), job("b")}); }, "12345678", "15678", "2", "34"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TransferQueue queue;
        queue.restore({item(1, QueueState::Queued), item(2, QueueState::Failed, "550"), item(3, QueueState::Done),
                       item(4, QueueState::Skipped), item(5, QueueState::Queued), item(6, QueueState::Queued)},
                      7);
        ASSERT_EQ(queue.takeNext()->id, 1u);
        ASSERT_EQ(rows(queue, QueueView::Queued), "156");   // the views are built before the change
        c.run(queue);
        EXPECT_EQ(ids(queue), c.order);
        EXPECT_EQ(rows(queue, QueueView::Queued), c.queued);
        EXPECT_EQ(rows(queue, QueueView::Failed), c.failed);
        EXPECT_EQ(rows(queue, QueueView::Successful), c.successful);
        EXPECT_EQ(queue.counts().running, queue.find(1) ? 1u : 0u);
    }
}

TEST(TransferQueue, WorkersTakeTheFirstQueuedItemOfTheirSite)
{
    TransferQueue queue;
    queue.add({job("1"), job("2", kSiteB), job("3"), job("4"), job("5")});
    QueueSite siteA = kSiteA, siteB = kSiteB;
    auto take = [&queue](const QueueSite* site) { const auto next = queue.takeNext(site); return next ? next->id : 0; };
    EXPECT_EQ(take(&siteB), 2u);
    EXPECT_EQ(take(&siteB), 0u);
    EXPECT_EQ(take(nullptr), 1u);
    EXPECT_EQ(take(nullptr), 3u);
    queue.putBack(1);
    EXPECT_EQ(take(&siteA), 1u);
    EXPECT_EQ(queue.find(1)->attempts, 2);
    queue.moveToTop({5});
    EXPECT_EQ(take(nullptr), 5u);
    queue.finishFailed(1, "421 Gone");
    EXPECT_EQ(take(nullptr), 4u);
    queue.retry({1});
    EXPECT_EQ(take(nullptr), 1u);
    EXPECT_EQ(take(nullptr), 0u);
    EXPECT_EQ(queue.find(1)->attempts, 3);
}

TEST(TransferQueue, ObserversTotalsAndRefusedJobs)
{
    TransferQueue queue;
    std::vector<std::string> told;
    const size_t handle = queue.subscribe([&told](const QueueChange& c) {
        told.push_back(std::to_string(int(c.kind)) + ":" + std::to_string(c.id) + ":" + std::to_string(c.count));
    });
    TransferJob relative = job("x"), upward = job("y"), sizeless = job("z", kSiteB, -1);
    relative.localPath = "home/x";
    upward.remotePath = "/pub/../etc";
    EXPECT_EQ(queue.add({job("a", kSiteA, 100), relative, sizeless, upward}), (std::vector<uint64_t>{1, 0, 2, 0}));
    EXPECT_EQ(queue.add(job("q", QueueSite{})), 0u);
    queue.takeNext();
    queue.takeNext();
    queue.reportProgress(2, 30);
    queue.finishDone(1);
    queue.unsubscribe(handle);
    queue.finishFailed(2, "426");
    EXPECT_EQ(told, (std::vector<std::string>{"0:0:2", "1:1:0", "1:2:0", "1:2:0", "2:0:0"}));
    EXPECT_EQ(queue.totals().bytes, 130);
    EXPECT_EQ(queue.totals().moved, 30);

    QueueItem huge = item(1, QueueState::Queued), more = item(2, QueueState::Queued);
    huge.job.size = INT64_MAX;
    queue.restore({huge, more}, 3);
    EXPECT_EQ(queue.totals().bytes, INT64_MAX);
}


// What the pane shows for each state, and which menu commands it offers where. The runner has no
// session: nothing starts, so the states are set by hand as the connections would.
TEST(QueuePane, CellsTotalsAndMenuFollowTheQueue)
{
    TransferQueue queue;
    ProgressSink progress;
    MainMessages msl;
    QueueRunner runner(queue, msl, progress, [](const std::string&) {});
    QueuePane pane(queue, runner);
    EXPECT_EQ(pane.totalsText(), "");
    queue.add({job("a", kSiteA, 2 << 20), job("b", kSiteB, 2 << 20), job("c"), job("d")});
    const uint64_t a = queue.takeNext()->id, b = queue.takeNext()->id, c = queue.takeNext()->id;
    ASSERT_TRUE(queue.reportProgress(a, 1 << 20) && queue.finishFailed(b, "550 No such file") &&
                queue.finishDone(c));

    using C = QueueColumn;
    const auto row = [&](QueueView view, size_t index) {
        std::string text;
        for (C column : {C::Direction, C::Local, C::Remote, C::Size, C::Progress, C::Rate, C::Reason})
            text += pane.cell(view, index, column) + "|";
        return text;
    };
    EXPECT_EQ(row(QueueView::Queued, 0), "Download|/home/u/a|Work/Site A:/pub/a|2.00 MiB|50%|0.000 K/sec||");
    EXPECT_EQ(row(QueueView::Queued, 1), "Download|/home/u/d|Work/Site A:/pub/d|10 B||||");
    EXPECT_EQ(row(QueueView::Failed, 0),
              "Download|/home/u/b|ftp.example.org:/pub/b|2.00 MiB|||550 No such file|");
    EXPECT_EQ(row(QueueView::Successful, 0), "Download|/home/u/c|Work/Site A:/pub/c|10 B|100%|||");
    EXPECT_EQ(pane.tabCaption(QueueView::Queued) + pane.tabCaption(QueueView::Failed) +
                  pane.tabCaption(QueueView::Successful),
              "Queued (2)Failed (1)Successful (1)");
    EXPECT_EQ(pane.totalsText(), "1.00 MiB of 4.00 MiB (24%), 0.000 K/sec");

    using Q = QueueCommand;
    const std::tuple<Q, QueueView, std::vector<size_t>, bool> rules[] = {
        {Q::Process, QueueView::Queued, {}, false},        {Q::Stop, QueueView::Queued, {}, true},
        {Q::Remove, QueueView::Failed, {}, false},         {Q::Remove, QueueView::Failed, {0}, true},
        {Q::MoveToTop, QueueView::Queued, {1}, true},      {Q::MoveToTop, QueueView::Failed, {0}, false},
        {Q::RetryFailed, QueueView::Successful, {}, true}, {Q::RetryFailed, QueueView::Successful, {0}, false},
        {Q::ClearSuccessful, QueueView::Queued, {}, true},
    };
    for (const auto& [command, view, selected, on] : rules)
        EXPECT_EQ(pane.enabled(command, view, selected), on) << QueuePane::kCommands[size_t(command)];

    pane.run(Q::MoveToTop, QueueView::Queued, {1});
    EXPECT_EQ(rows(queue, QueueView::Queued), "41");
    pane.run(Q::ClearSuccessful, QueueView::Queued, {});
    pane.run(Q::RetryFailed, QueueView::Failed, {0});
    EXPECT_EQ(rows(queue, QueueView::Queued) + "/" + rows(queue, QueueView::Failed), "412/");
    pane.run(Q::Remove, QueueView::Queued, {0, 2});
    EXPECT_EQ(ids(queue), "1");
}

class QueueFileTest : public TempHomeTest {};

TEST_F(QueueFileTest, SavedItemsComeBackByteForByteAndRunningOnesQueued)
{
    TransferQueue queue;
    TransferJob odd{TransferDirection::Upload, "/home/u/my file %41.txt", "/pub/tab\there\r\nand %", -1, kSiteB};
    TransferJob utf8{TransferDirection::Download, "/home/u/ünï cødé/日本.txt", "/100% sure/ファイル", 5, kSiteA};
    queue.add({odd, utf8, job("done"), job("gone")});
    queue.takeNext();
    queue.reportProgress(1, 3);
    queue.takeNext();
    // A server's NUL byte is dropped; the "é" no longer fits whole.
    queue.finishFailed(2, std::string("550 Can't\r\n\0" "550 open %\t", 23) + std::string(QueueLimits::Failure - 23, 'x') + "é");
    queue.takeNext();
    queue.finishDone(3);
    queue.remove({4});
    ASSERT_TRUE(SaveQueue(queue));
    EXPECT_EQ(modeOf(QueueFilePath()), 0600u);

    TransferQueue loaded;
    const QueueLoadResult result = LoadQueue(loaded);
    EXPECT_EQ(result.problem, "");
    std::vector<QueueItem> expected = queue.items();
    expected[0].state = QueueState::Queued;
    EXPECT_EQ(loaded.items(), expected);
    EXPECT_EQ(loaded.find(2)->failure.substr(0, 23), "550 Can't\r\n550 open %\tx");
    EXPECT_EQ(loaded.find(2)->failure.size(), QueueLimits::Failure - 1);
    EXPECT_EQ(loaded.add(job("new")), 5u);   // the removed item's id stays unused
}

TEST_F(QueueFileTest, HostileFilesAreSetAsideWhole)
{
    const std::string header = "brisklane-queue\t1\t9\n";
    const std::string good = "1\tdownload\tqueued\t0\t-1\t0\t/l\t/r\tSite\t\t0\t\t0\t\n";
    const auto line = [](const std::string& fields) { return fields + "\n"; };
    std::string tooMany = header.substr(0, header.size() - 2) + "2000000\n";
    for (size_t i = 1; i <= TransferQueue::kMaxItems + 1; ++i)
        tooMany += std::to_string(i) + good.substr(1);
    const std::pair<std::string, std::string> cases[] = {
        {"", "the file is empty"},
        {"brisklane-queue\t2\t9\n" + good, "line 1: not a queue file of a known version"},
        {"brisklane-queue\t1\t-9\n", "line 1: not a queue file of a known version"},
        {header + good + line("2\tdownload\tqueued\t0\t-1\t0\t/l\t/r\tSite\t\t0\t\t0"), "line 3: wrong number of fields"},
        {header + line("x\tdownload\tqueued\t0\t-1\t0\t/l\t/r\tSite\t\t0\t\t0\t"), "line 2: the id is not a number"},
        {header + line("1\tsideways\tqueued\t0\t-1\t0\t/l\t/r\tSite\t\t0\t\t0\t"), "line 2: unknown direction or state"},
        {header + line("1\tupload\tqueued\t0\t-2\t0\t/l\t/r\tSite\t\t0\t\t0\t"),
         "line 2: attempts, size or bytes moved is not a number"},
        {header + line("1\tupload\tqueued\t0\t1e3\t0\t/l\t/r\tSite\t\t0\t\t0\t"),
         "line 2: attempts, size or bytes moved is not a number"},
        {header + line("1\tupload\tqueued\t0\t1\t0\t/l\t/r\t\th\t65536\t\t0\t"),
         "line 2: port or security mode is not a number"},
        {header + line("1\tupload\tqueued\t0\t1\t0\tl\t/r\tSite\t\t0\t\t0\t"), "line 2: the local path is not absolute"},
        {header + line("1\tupload\tqueued\t0\t1\t0\t/l\tr\tSite\t\t0\t\t0\t"),
         "line 2: the remote path does not start with \"/\""},
        {header + line("1\tupload\tqueued\t0\t1\t0\t/l/..\t/r\tSite\t\t0\t\t0\t"), "line 2: a path has a \"..\" component"},
        {header + line("1\tupload\tqueued\t0\t1\t0\t/l%00\t/r\tSite\t\t0\t\t0\t"),
         "line 2: a text is badly escaped or holds a NUL byte"},
        {header + line("1\tupload\tqueued\t0\t1\t0\t/l%4\t/r\tSite\t\t0\t\t0\t"),
         "line 2: a text is badly escaped or holds a NUL byte"},
        {header + line("1\tupload\tfailed\t0\t1\t0\t/l\t/r\tSite\t\t0\t\t0\t550\r"),
         "line 2: a text is badly escaped or holds a NUL byte"},
        {header + line("1\tupload\tdone\t0\t1\t0\t/l\t/r\tSite\t\t0\t\t0\t550"),
         "line 2: a failure reason on an item that did not fail"},
        {header + line("1\tupload\tqueued\t0\t1\t0\t/l\t/r\t\th\t21\t\t4\t"), "line 2: the security mode is unknown"},
        {header + line("1\tupload\tqueued\t0\t1\t0\t/l\t/r\tSite\th\t21\t\t0\t"),
         "line 2: a stored site also has an address"},
        {header + line("1\tupload\tqueued\t0\t1\t0\t/l\t/r\t\t\t21\t\t0\t"), "line 2: the site has no host or no port"},
        {header + line("1\tupload\tqueued\t0\t1\t0\t/l\t/r\tA/../../x\t\t0\t\t0\t"),
         "line 2: the stored site's path leaves the site list"},
        {header + good + good, "line 3: an id is used twice or not below the next id"},
        {header + line("9" + good.substr(1, good.size() - 2)), "line 2: an id is used twice or not below the next id"},
        {header + good + std::string(kMaxQueueLineBytes + 1, 'a') + "\n", "line 3 is too long"},
        {header + good.substr(0, good.size() - 1), "the last line is cut short"},
        {tooMany, "line 1000002: more than 1,000,000 items"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& [content, reason] = cases[i];
        SCOPED_TRACE(reason);
        writeFile(QueueFilePath(), content);
        TransferQueue queue;
        queue.add(job("before"));
        const QueueLoadResult result = LoadQueue(queue);
        EXPECT_EQ(result.problem, reason);
        EXPECT_TRUE(queue.items().empty());
        const std::string aside = QueueFilePath() + (i == 0 ? ".bad" : ".bad." + std::to_string(i));
        EXPECT_EQ(result.setAside, aside);
        EXPECT_TRUE(readFile(aside) == content);
        EXPECT_FALSE(std::filesystem::exists(QueueFilePath()));
    }
    const QueueLoadResult first{"the file is empty", home() + "queue.txt.bad"};
    EXPECT_EQ(first.message(home() + "queue.txt"),
              "The transfer queue in " + home() + "queue.txt was not loaded: the file is empty. It was moved to " +
                  home() + "queue.txt.bad, and the queue starts empty.");

    ASSERT_EQ(::mkfifo(QueueFilePath().c_str(), 0600), 0);   // must not block the start
    TransferQueue queue;
    EXPECT_EQ(LoadQueue(queue).problem, "it is not a plain file");
}

TEST_F(QueueFileTest, AQuickConnectPasswordNeverReachesTheFile)
{
    TFTPOptions options;
    QuickConnect bar(options);
    bar.fields.address = "ftp://bob:Pa55-w0rd@files.example:2121/pub";
    const TFTPServerInfo site = bar.site();
    ASSERT_EQ(site.Password, "Pa55-w0rd");
    TransferQueue queue;
    ASSERT_EQ(queue.add(job("a", QuickConnectSite(site))), 1u);
    ASSERT_TRUE(SaveQueue(queue));
    const std::string text = readFile(QueueFilePath());
    EXPECT_NE(text.find("\tfiles.example\t2121\tbob\t0\t"), std::string::npos) << text;
    EXPECT_EQ(text.find("Pa55"), std::string::npos) << text;
}

} // namespace brisk::transfer_queue_test
