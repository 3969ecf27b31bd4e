package standin;

import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

/** The log the stand-ins write, and the calls a test asks to fail. */
public final class Calls {
    private static final List<String> log = new ArrayList<>();
    private static final Set<String> failing = new HashSet<>();

    private Calls() {
    }

    /** Records one call; throws when the test named it in failOn. */
    public static synchronized void record(String name, Object... args) {
        StringBuilder line = new StringBuilder(name).append('(');
        for (int i = 0; i < args.length; i++) {
            line.append(i == 0 ? "" : ", ").append(args[i]);
        }
        log.add(line.append(')').toString());
        if (failing.contains(name)) {
            throw new IllegalStateException("stand-in " + name + " failed");
        }
    }

    /** The calls so far, one a line. */
    public static synchronized String dump() {
        return String.join("\n", log);
    }

    public static synchronized void failOn(String name) {
        failing.add(name);
    }

    public static synchronized void reset() {
        log.clear();
        failing.clear();
    }
}
