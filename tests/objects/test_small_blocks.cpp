// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/avrel_object.h"
#include "objects/small_blocks.h"

#include <QtTest>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <utility>
#include <vector>

// Checks that small_blocks hands out separate, aligned blocks and takes them all back, both
// through direct calls and through Avrel_object records. Direct blocks are filled with a mark byte
// on allocation and compared with it later, so any overlap or double use shows up as damage. The
// chunk and byte counters are shared by the whole process, so each test reads them at its start
// and compares with those values, not with zero. That works only if a test releases everything it
// took before the final comparison.
class Test_small_blocks : public QObject
{
    Q_OBJECT

private slots:
    void blocks_are_apart_aligned_and_keep_their_bytes_data();
    void blocks_are_apart_aligned_and_keep_their_bytes();
    void chunks_go_back_when_their_blocks_do();
    void threads_share_the_blocks();
};

namespace {

// A plain record that does not own its memory: copies point to the same block, and just one of
// them may be passed to release.
struct Block
{
    unsigned char *memory;
    std::size_t size;
    unsigned char mark;
};

// Fills each block with its own mark, so that a block handed out twice, or
// overlapping another, shows as a wrong byte.
Block make_block(std::size_t size, unsigned char mark)
{
    auto *memory = static_cast<unsigned char *>(small_blocks::allocate(size));
    std::memset(memory, mark, size);
    return {memory, size, mark};
}

// Reads every byte of the block, so it must run before the block is released. A block of size 0
// has nothing to compare and counts as intact.
bool intact(const Block &block)
{
    return std::all_of(block.memory, block.memory + block.size, [&](unsigned char c) { return c == block.mark; });
}

} // namespace

void Test_small_blocks::blocks_are_apart_aligned_and_keep_their_bytes_data()
{
    QTest::addColumn<int>("smallest");
    QTest::addColumn<int>("largest");
    QTest::addColumn<int>("per_size");
    const int largest = int(small_blocks::largest);
    // per_size counts blocks for each size and round, so this row takes 30 of every size from 1 to
    // the largest, twice.
    QTest::newRow("every size up to the largest") << 1 << largest << 30;
    QTest::newRow("records") << int(sizeof(Avrel_object)) << int(sizeof(Avrel_object)) << 30000;
    // Forty sizes just above the limit, starting one byte past it, to test the change from small
    // blocks to bigger ones.
    QTest::newRow("beyond the largest") << largest + 1 << largest + 40 << 10;
    QTest::newRow("a large row") << 12 * 1024 * 1024 << 12 * 1024 * 1024 << 2;
    // Blocks of size 0 must still be accepted by release and leave the counters as they were.
    QTest::newRow("empty") << 0 << 0 << 100;
}

void Test_small_blocks::blocks_are_apart_aligned_and_keep_their_bytes()
{
    QFETCH(int, smallest);
    QFETCH(int, largest);
    QFETCH(int, per_size);
    const std::size_t chunks_before = small_blocks::chunk_count();
    const std::size_t bytes_before = small_blocks::bytes_in_use();
    std::mt19937 random(7);
    std::vector<Block> blocks;
    // Records fill several chunks; half the blocks are freed in a random
    // order half-way, so that freed blocks are handed out again.
    for (int round = 0; round < 2; ++round) {
        for (int size = smallest; size <= largest; ++size)
            for (int i = 0; i < per_size; ++i)
                blocks.push_back(make_block(std::size_t(size), static_cast<unsigned char>(random())));
        // Shuffling first makes the second half of the vector a random choice, so the releases
        // below leave holes all over the chunks.
        std::shuffle(blocks.begin(), blocks.end(), random);
        if (round == 0) {
            for (std::size_t i = blocks.size() / 2; i < blocks.size(); ++i)
                small_blocks::release(blocks[i].memory);
            // Drops the entries just released, which would otherwise be checked and released a
            // second time. In the records row 15000 stay, and the second round brings the total to
            // 45000.
            blocks.resize(blocks.size() / 2);
        }
    }
    // The bytes are checked only after the last allocation, so damage done by any later block is
    // seen too.
    for (const Block &block : blocks) {
        QVERIFY2(reinterpret_cast<std::uintptr_t>(block.memory) % small_blocks::alignment == 0,
                 qPrintable(QStringLiteral("a block of %1 bytes at %2")
                                .arg(block.size)
                                .arg(reinterpret_cast<std::uintptr_t>(block.memory), 0, 16)));
        QVERIFY2(intact(block), qPrintable(QStringLiteral("a block of %1 bytes was overwritten").arg(block.size)));
    }
    for (const Block &block : blocks)
        small_blocks::release(block.memory);
    QCOMPARE(small_blocks::chunk_count(), chunks_before);
    QCOMPARE(small_blocks::bytes_in_use(), bytes_before);
}

void Test_small_blocks::chunks_go_back_when_their_blocks_do()
{
    const std::size_t chunks_before = small_blocks::chunk_count();
    const std::size_t bytes_before = small_blocks::bytes_in_use();
    std::vector<std::unique_ptr<Avrel_object>> records;
    for (int i = 0; i < 20000; ++i)
        records.push_back(std::make_unique<Avrel_object>());
    // The last index, 19999, is odd, so this record survives the freeing of the even ones and its
    // name can be checked afterwards.
    records.back()->name = QStringLiteral("last");
    // The exact figures hold only when records come from chunks; the checks after this block must
    // hold either way.
    if (small_blocks::pooled) {
        // Each record takes its own size rounded to 8 bytes, no more.
        const std::size_t block = (sizeof(Avrel_object) + 7) / 8 * 8;
        // The rounding goes up to the next multiple of 8: 50 bytes would take (50 + 7) / 8 * 8 =
        // 56, and 48 would stay 48.
        QCOMPARE(small_blocks::bytes_in_use() - bytes_before, records.size() * block);
        QVERIFY2(small_blocks::chunk_count() > chunks_before, "the records come from chunks");
    }
    // Every other one freed: the chunks stay, and their blocks are reused.
    for (std::size_t i = 0; i < records.size(); i += 2)
        records[i].reset();
    // Read after the freeing, so the comparison below shows that the 10000 new records fitted into
    // the holes without a new chunk.
    const std::size_t chunks_half = small_blocks::chunk_count();
    for (std::size_t i = 0; i < records.size(); i += 2)
        records[i] = std::make_unique<Avrel_object>();
    QCOMPARE(small_blocks::chunk_count(), chunks_half);
    QCOMPARE(records.back()->name, QStringLiteral("last"));
    records.clear();
    QCOMPARE(small_blocks::chunk_count(), chunks_before);
    QCOMPARE(small_blocks::bytes_in_use(), bytes_before);
}

void Test_small_blocks::threads_share_the_blocks()
{
    const std::size_t chunks_before = small_blocks::chunk_count();
    std::vector<std::thread> threads;
    // Sized before the threads start and never resized; each thread writes only its own element,
    // so no lock is needed.
    std::vector<int> broken(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &broken] {
            std::mt19937 random{static_cast<unsigned>(t)};
            std::vector<Block> blocks;
            for (int i = 0; i < 40000; ++i) {
                // Each pass adds a block and about one in three first drops one, so a thread ends
                // with roughly 26,700 blocks.
                if (!blocks.empty() && random() % 3 == 0) {
                    const std::size_t at = random() % blocks.size();
                    if (!intact(blocks[at]))
                        ++broken[std::size_t(t)];
                    small_blocks::release(blocks[at].memory);
                    // Fills the hole with the last entry, so removal needs no shifting; the order
                    // of the blocks does not matter.
                    blocks[at] = blocks.back();
                    blocks.pop_back();
                }
                // Sizes run from 8 to 207 bytes. The mark wraps at 256, and at the same i two
                // threads have different marks, so a block given to both would show.
                blocks.push_back(make_block(8 + random() % 200, static_cast<unsigned char>(t * 50 + i)));
            }
            for (const Block &block : blocks) {
                if (!intact(block))
                    ++broken[std::size_t(t)];
                small_blocks::release(block.memory);
            }
        });
    }
    // Joining must come before the checks: it ends all writes to broken and makes them visible
    // here.
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(broken, std::vector<int>(4, 0));
    QCOMPARE(small_blocks::chunk_count(), chunks_before);
}

QTEST_GUILESS_MAIN(Test_small_blocks)
#include "test_small_blocks.moc"
