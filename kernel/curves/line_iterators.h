#pragma once
// Walking the lines of a set one by one without knowing how the set stores them.
// An iterator counts the lines once, when it is made: lines added later are not
// visited. It reads the set at every call, so removing lines from the set
// invalidates it; a read past the set's end after a removal is caught by the set's
// checked access (an assertion in debug builds, a blank line otherwise). The
// iterator owns nothing; whoever asked the set for it deletes it.
namespace gomb {

template <typename T>
class WIterator {
public:
    virtual ~WIterator() = default;
    virtual void First() = 0;
    // Steps forward; stays put once the count taken at creation is reached.
    virtual void Next() = 0;
    virtual bool IsDone() const = 0;
    virtual T& CurrentItem() = 0;
    virtual const T& CurrentItem() const = 0;
    virtual int CurrentIndex() const = 0;
};

// The common walk: an index from 0 to the count taken at creation, over any set
// that hands out its lines by index through GetCLine.
template <typename T, typename Set>
class IndexIterator : public WIterator<T> {
public:
    IndexIterator(Set* set, int count) : set(set), count(count) {}
    void First() override { current = 0; }
    void Next() override
    {
        if (current < count)
            ++current;
    }
    bool IsDone() const override { return current >= count; }
    T& CurrentItem() override { return set->GetCLine(unsigned(current)); }
    const T& CurrentItem() const override { return set->GetCLine(unsigned(current)); }
    int CurrentIndex() const override { return current; }

private:
    Set* set;         // not owned
    int current = 0;
    int count;        // lines in the set when the iterator was made
};

} // namespace gomb
