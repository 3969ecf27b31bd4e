package androidx.core.content;

import android.content.Context;
import android.net.Uri;
import java.io.File;
import standin.Calls;

public class FileProvider {
    /** The URI the real provider gives for a file of the files folder ("shots" in file_paths). */
    public static Uri getUriForFile(Context context, String authority, File file) {
        Calls.record("FileProvider.getUriForFile", authority, file.getPath());
        return Uri.parse("content://" + authority + "/shots/" + file.getName());
    }
}
