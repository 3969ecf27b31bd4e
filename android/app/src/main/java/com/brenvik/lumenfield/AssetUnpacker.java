package com.brenvik.lumenfield;

import android.content.res.AssetManager;

import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * Puts the game's data ("Assets/" in the APK) into the app's files folder, where the engine
 * reads it as plain files: its resource reader lists folders, which native code cannot do in
 * the APK. Done once per installed APK: a stamp file names the APK it came from.
 */
final class AssetUnpacker {
    static final String FOLDER = "Assets";
    static final String STAMP = ".unpacked-from";

    private AssetUnpacker() {
    }

    /**
     * Unpacks when the stamp differs from {@code apkStamp}; returns whether it did. On a
     * failure the stamp is not written, so the next start tries again.
     */
    static boolean unpack(AssetManager assets, File filesDir, String apkStamp) throws IOException {
        File target = new File(filesDir, FOLDER);
        File stamp = new File(target, STAMP);
        if (apkStamp.equals(readStamp(stamp))) {
            return false;
        }
        deleteTree(target);
        copyTree(assets, FOLDER, target);
        try (OutputStream out = new FileOutputStream(stamp)) {
            out.write(apkStamp.getBytes("UTF-8"));
        }
        return true;
    }

    private static void copyTree(AssetManager assets, String path, File target) throws IOException {
        String[] children = assets.list(path);
        if (children == null || children.length == 0) {
            // AssetManager lists a file as an empty folder.
            copyFile(assets, path, target);
            return;
        }
        if (!target.isDirectory() && !target.mkdirs()) {
            throw new IOException("cannot make " + target);
        }
        for (String child : children) {
            copyTree(assets, path + "/" + child, new File(target, child));
        }
    }

    private static void copyFile(AssetManager assets, String path, File target) throws IOException {
        byte[] buffer = new byte[64 * 1024];
        try (InputStream in = assets.open(path); OutputStream out = new FileOutputStream(target)) {
            for (int n; (n = in.read(buffer)) > 0; ) {
                out.write(buffer, 0, n);
            }
        }
    }

    private static String readStamp(File stamp) {
        if (!stamp.isFile()) {
            return null;
        }
        try (InputStream in = new FileInputStream(stamp)) {
            byte[] bytes = new byte[(int) stamp.length()];
            int read = 0;
            while (read < bytes.length) {
                int n = in.read(bytes, read, bytes.length - read);
                if (n < 0) {
                    break;
                }
                read += n;
            }
            return new String(bytes, 0, read, "UTF-8");
        } catch (IOException e) {
            return null;
        }
    }

    private static void deleteTree(File file) {
        File[] children = file.listFiles();
        if (children != null) {
            for (File child : children) {
                deleteTree(child);
            }
        }
        // One that cannot go is overwritten by the copy, or stays unread.
        file.delete();
    }
}
