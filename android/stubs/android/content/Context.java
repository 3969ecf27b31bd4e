package android.content;

import android.content.res.AssetManager;
import java.io.File;
import standin.Calls;

public abstract class Context {
    public String getPackageName() {
        Calls.record("Context.getPackageName");
        return "com.brenvik.lumenfield";
    }

    public Context getApplicationContext() {
        Calls.record("Context.getApplicationContext");
        return this;
    }

    public AssetManager getAssets() {
        return new AssetManager(System.getProperty("standin.assets", "."));
    }

    public File getFilesDir() {
        return new File(System.getProperty("standin.files", "."));
    }

    public String getPackageCodePath() {
        return "/data/app/com.brenvik.lumenfield/base.apk";
    }

    public void startActivity(Intent intent) {
        Calls.record("Context.startActivity", intent);
    }
}
