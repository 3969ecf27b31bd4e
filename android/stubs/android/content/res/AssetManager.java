package android.content.res;

import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.Arrays;
import standin.Calls;

/** Serves a real folder as the APK's assets (the stand-in's own constructor names it). */
public final class AssetManager {
    private final File root;

    public AssetManager(String root) {
        this.root = new File(root);
    }

    /** Like the platform's: a file, or a path that is not there, lists as empty. */
    public String[] list(String path) throws IOException {
        String[] names = new File(root, path).list();
        if (names == null) {
            return new String[0];
        }
        Arrays.sort(names);
        return names;
    }

    public InputStream open(String path) throws IOException {
        Calls.record("AssetManager.open", path);
        return new FileInputStream(new File(root, path));
    }
}
