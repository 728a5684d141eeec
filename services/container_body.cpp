#include "services/container_body.h"

#include <algorithm>
#include <cstring>

void CContainerBody::Clear()
{
    m_header.clear();
    DropBody();
}

void CContainerBody::DropBody()
{
    m_chunks.clear();
    m_size = 0;
    m_packed = 0;
}

void CContainerBody::Adopt(std::unique_ptr<char[]> chunk, std::size_t size)
{
    if (size == 0)
        return;
    m_chunks.push_back(Chunk{std::move(chunk), size});
    m_size += size;
}

char* CContainerBody::Room(std::size_t& room)
{
    if (m_chunks.empty() || m_chunks.back().size == kChunk)
        m_chunks.push_back(Chunk{std::unique_ptr<char[]>(new char[kChunk]), 0});
    Chunk& last = m_chunks.back();
    room = kChunk - last.size;
    return last.data.get() + last.size;
}

void CContainerBody::Grow(std::size_t n)
{
    m_chunks.back().size += n;
    m_size += n;
}

bool CContainerBody::EndsWith(const char* tail, std::size_t n) const
{
    // Compared from the end backwards, across chunks and into the header.
    std::size_t left = n;
    for (auto chunk = m_chunks.rbegin(); chunk != m_chunks.rend() && left > 0; ++chunk) {
        const std::size_t k = std::min(left, chunk->size);
        if (k > 0 && !chunk->data)
            return false;
        if (std::memcmp(chunk->data.get() + chunk->size - k, tail + left - k, k) != 0)
            return false;
        left -= k;
    }
    if (left > m_header.size())
        return false;
    return m_header.compare(m_header.size() - left, left, tail, left) == 0;
}

std::string CContainerBody::Start(std::size_t n) const
{
    std::string start;
    for (const Chunk& chunk : m_chunks) {
        if (start.size() >= n || !chunk.data)
            break;
        start.append(chunk.data.get(), std::min(chunk.size, n - start.size()));
    }
    return start;
}

void CContainerBody::ReleaseChunk(std::size_t k)
{
    if (k < m_chunks.size())
        m_chunks[k].data.reset();
}

void CContainerFeed::Adopt(std::unique_ptr<char[]> chunk, std::size_t size)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_body.Adopt(std::move(chunk), size);
    }
    m_changed.notify_all();
}

void CContainerFeed::Reached(std::uint64_t packedBytes, bool lastBlock)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reached = std::max(m_reached, packedBytes);
        m_blockChunks = m_body.Chunks().size();
        m_lastBlock = lastBlock;
    }
    m_changed.notify_all();
}

void CContainerFeed::Stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopped = true;
}

bool CContainerFeed::Stopped()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopped;
}

bool CContainerFeed::NothingAfter(long k, std::size_t at)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        const std::vector<CContainerBody::Chunk>& chunks = m_body.Chunks();
        const std::size_t count = chunks.size();
        // Adopted chunks are never empty: one after chunk k, or bytes of its own
        // after at, follow.
        if (k < 0 ? count > 0 : count > std::size_t(k) + 1 || (std::size_t(k) < count && at < chunks[std::size_t(k)].size))
            return false;
        if (m_finished)
            return true;
        // Everything adopted has been read, and it ends a whole block: the body
        // ends here when that block ended the stream, and goes on otherwise.
        if (count > 0 && m_blockChunks == count)
            return m_lastBlock;
        m_changed.wait(lock);
    }
}

void CContainerFeed::Finish()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
    }
    m_changed.notify_all();
}

bool CContainerFeed::WaitChunk(std::size_t k, const char*& data, std::size_t& size)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The chunk array may grow (and move) under the decoder: only its entries'
    // data, which never move, are handed out.
    m_changed.wait(lock, [&] { return m_finished || k < m_body.Chunks().size(); });
    if (k >= m_body.Chunks().size())
        return false;
    data = m_body.Chunks()[k].data.get();
    size = m_body.Chunks()[k].size;
    return true;
}

std::string CContainerFeed::BodyStart(std::size_t n)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_body.Start(n);
}

void CContainerFeed::WaitFinished()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_finished; });
}

std::uint64_t CContainerFeed::WaitReachedBeyond(std::uint64_t packedBytes)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_finished || m_reached > packedBytes; });
    return m_reached;
}

void CContainerFeed::Passed(std::size_t k, std::size_t nextSize)
{
    if (m_keepWhole || nextSize < CContainerBody::kTailKept)
        return;
    // Under the lock: the decoder may be moving the chunk array as it grows.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_body.ReleaseChunk(k);
}

bool CContainerBodyStream::BodyEndsWith(const char* tail, std::size_t n)
{
    // Bytes handed to the read buffer and not read yet follow for certain.
    if (unread_in_buffer() > 0)
        return false;
    if (m_piece < 0 && m_at < m_body.Header().size())
        return false;
    if (m_feed) {
        if (!m_feed->NothingAfter(m_piece, m_at))
            return false;
    } else {
        const std::vector<CContainerBody::Chunk>& chunks = m_body.Chunks();
        std::size_t next = 0;
        if (m_piece >= 0) {
            const std::size_t k = std::size_t(m_piece);
            if (k < chunks.size() && m_at < chunks[k].size)
                return false;
            next = k + 1;
        }
        for (std::size_t k = next; k < chunks.size(); ++k)
            if (chunks[k].size > 0)
                return false;
    }
    return m_body.EndsWith(tail, n);
}

std::string CContainerBodyStream::BodyStart(std::size_t n)
{
    return m_feed ? m_feed->BodyStart(n) : m_body.Start(n);
}

void CContainerBodyStream::WaitWhole()
{
    if (m_feed)
        m_feed->WaitFinished();
}

std::uint64_t CContainerBodyStream::PackedBeyond(std::uint64_t packedBytes)
{
    return m_feed ? m_feed->WaitReachedBeyond(packedBytes) : m_body.PackedSize();
}

unsigned char* CContainerBodyStream::read_to_buffer(unsigned char* p, unsigned n)
{
    // The reader takes a short delivery for the end of the data: the request is
    // filled across the pieces, which end wherever a decoded block ended.
    while (n > 0) {
        const char* data = nullptr;
        std::size_t size = 0;
        if (m_piece < 0) {
            data = m_body.Header().data();
            size = m_body.Header().size();
        } else if (m_feed) {
            if (!m_feed->WaitChunk(std::size_t(m_piece), data, size)) {
                m_reachedEnd = true;
                break; // the end of the data
            }
        } else if (std::size_t(m_piece) < m_body.Chunks().size() && m_body.Chunks()[std::size_t(m_piece)].data) {
            data = m_body.Chunks()[std::size_t(m_piece)].data.get();
            size = m_body.Chunks()[std::size_t(m_piece)].size;
        } else {
            m_reachedEnd = true;
            break; // the end of the data
        }
        if (m_at < size) {
            const std::size_t k = std::min<std::size_t>(n, size - m_at);
            std::memcpy(p, data + m_at, k);
            m_at += k;
            p += k;
            n -= unsigned(k);
            continue;
        }
        // Over a feed the body is read once: the chunk before the one just
        // finished is done with.
        if (m_feed && m_piece >= 1)
            m_feed->Passed(std::size_t(m_piece - 1), size);
        ++m_piece;
        m_at = 0;
    }
    return p;
}
